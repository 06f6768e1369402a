// DOS files read whole through the C runtime's streams, as a program reads them. Header-only: it
// needs the machine's libraries of whoever includes it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "runtime/streams.h"

namespace pc::test {

// The contents of a DOS file, or nothing when it does not open (the runtime's DOS error number
// then in `*open_error`, when given).
inline std::optional<std::string> read_dos(runtime::Streams& streams, std::string_view dos_path,
                                           int* open_error = nullptr) {
    runtime::Stream* s = streams.fopen(dos_path, "rb");
    if (s == nullptr) {
        if (open_error != nullptr) *open_error = streams.last_error();
        return std::nullopt;
    }
    std::string contents;
    for (int c = streams.fgetc(s); c >= 0; c = streams.fgetc(s)) contents += static_cast<char>(c);
    streams.fclose(s);
    return contents;
}

}  // namespace pc::test
