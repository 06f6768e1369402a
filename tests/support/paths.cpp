/*
 * Joins names onto two folders compiled in through macros, without checking that the result
 * exists, and loads a fuzz target's seed files into memory.
 */
#include "support/paths.h"

#include <algorithm>

#include "support/files.h"

namespace pc::test {

std::filesystem::path build_dir() {
    return PC_TEST_BUILD_DIR;
}

std::filesystem::path source_dir() {
    return PC_TEST_SOURCE_DIR;
}

std::filesystem::path built_program(std::string_view name) {
    return build_dir() / "bin" / name;
}

std::filesystem::path sample_disk(std::string_view name) {
    return build_dir() / "examples" / "disks" / name;
}

std::vector<CorpusCase> read_corpus(std::string_view target) {
    std::vector<CorpusCase> cases;
    std::error_code ec;
    const auto folder = source_dir() / "tests" / "fuzz" / "corpus" / target;
    // With `ec` given, a missing folder yields an end iterator instead of an exception, so the
    // loop is skipped.
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        if (!entry.is_regular_file()) continue;
        const std::string bytes = read_file(entry.path());
        cases.push_back({entry.path().filename().string(), {bytes.begin(), bytes.end()}});
    }
    // Directory iteration has no specified order.
    std::ranges::sort(cases, {}, &CorpusCase::name);
    return cases;
}

}  // namespace pc::test
