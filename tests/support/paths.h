// Where the tests find what the build made and what the source tree holds. Both folders are
// fixed when the support library is compiled, so a test program finds them however it is run
// (by ctest, by hand, from another folder) and two build trees never see each other's files.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace pc::test {

std::filesystem::path build_dir();
std::filesystem::path source_dir();

// A program the build puts in its bin folder (install, setup, pcdemo, mkpicture, wingallery).
std::filesystem::path built_program(std::string_view name);
// A disk of the sample set the build makes (DISK1, DISK2, ...).
std::filesystem::path sample_disk(std::string_view name);

// One seed of a fuzz target's committed corpus.
struct CorpusCase {
    std::string name;
    std::vector<uint8_t> bytes;
};
// Every seed of tests/fuzz/corpus/<target>, in name order (empty if there is no such folder).
std::vector<CorpusCase> read_corpus(std::string_view target);

}  // namespace pc::test
