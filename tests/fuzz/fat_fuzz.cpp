// Fuzz entry for the FAT image reader. Build with clang's libFuzzer, e.g.
//   clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -Imachine -Itests
//       tests/fuzz/fat_fuzz.cpp machine/dos/fat_*.cpp -o fat_fuzz
//   ./fat_fuzz -max_len=200000 CORPUS_DIR
// (seed the corpus with small images from mkfs.fat). fat_tests runs the same walk over mutated
// images on every test run.
#include <cstdint>
#include <cstdlib>

#include "fuzz/fat_fuzz_walk.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    pc::dos::fuzz::WalkStats stats;
    if (!pc::dos::fuzz::walk_fat_image({data, size}, stats).empty()) std::abort();
    return 0;
}
