// libFuzzer entry point for the window library's keyboard loops (built with clang and
// -fsanitize=fuzzer); the same cases run as an ordinary test in the wingallery tests.
#include "fuzz/menu_fuzz.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (const auto error = menu_fuzz::run_case({data, size})) {
        std::fprintf(stderr, "%s\n", error->c_str());
        std::abort();
    }
    return 0;
}
