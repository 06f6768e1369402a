// libFuzzer entry for setup's tile renderer (built with clang and -fsanitize=fuzzer; links
// setup_core). The same cases run as an ordinary test in the setup tests.
#include "fuzz/render_fuzz.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (const auto error = render_fuzz::run_case({data, size})) {
        std::fprintf(stderr, "%s\n", error->c_str());
        std::abort();
    }
    return 0;
}
