// libFuzzer entry point for the text entry field (built with clang and -fsanitize=fuzzer, see
// CMakeLists.txt here); the install tests run the same cases over the seed corpus and seeded
// random inputs.
#include "fuzz/entry_fuzz.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (const auto error = entry_fuzz::run_case({data, size})) {
        std::fprintf(stderr, "%s\n", error->c_str());
        std::abort();
    }
    return 0;
}
