# Writes the bytes of IN as a C++ array: cmake -DIN=file -DOUT=file.cpp -DNAME=symbol -P this
file(READ ${IN} hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)" "\\1\n    "
       bytes "${bytes}")
file(WRITE ${OUT} "// Made by the build from ${IN}.\n#include <cstdint>\n#include <span>\n\n"
                  "namespace pc::host {\n\nnamespace {\nconstexpr uint8_t kBytes[] = {\n    ${bytes}\n};\n}\n\n"
                  "std::span<const uint8_t> ${NAME}() {\n    return kBytes;\n}\n\n}  // namespace pc::host\n")
