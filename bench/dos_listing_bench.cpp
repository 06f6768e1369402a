// What a search of one large host directory costs: 20,000 files with long names, each of which
// needs an alias, listed through findfirst and findnext. Run by hand in a release build.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "dos/dos.h"

namespace {

namespace fs = std::filesystem;

void ListTwentyThousandLongNames(benchmark::State& state) {
    std::string pattern = (fs::temp_directory_path() / "dos_listing_bench_XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        state.SkipWithError("no temporary directory");
        return;
    }
    const fs::path top = pattern;
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) {
        std::ofstream(top / ("long file name " + std::to_string(i) + ".data"));
    }
    pc::dos::Dos dos;
    if (dos.mount('C', {top})) {
        state.SkipWithError("mount failed");
        return;
    }
    for (auto _ : state) {
        pc::dos::FindRecord record{};
        int found = 0;
        for (int r = dos.findfirst("C:\\*.*", &record, 0); r == 0; r = dos.findnext(&record)) {
            ++found;
        }
        if (found != count) state.SkipWithError("not every file was listed");
        benchmark::DoNotOptimize(found);
    }
    fs::remove_all(top);
}
BENCHMARK(ListTwentyThousandLongNames)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
