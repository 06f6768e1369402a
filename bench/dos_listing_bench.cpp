// What the DOS services cost over large directories. Run by hand in a release build:
//   dos_listing_bench [--benchmark_filter=...]
// with DOS_BENCH_DIR naming the folder to work in (default: the temporary directory), so that
// the same run can be made on ext4, tmpfs, ramfs or an overlay mount.
// - One search of a host directory of 10,000 and 20,000 long names, each of which needs an
//   alias, through findfirst and findnext.
// - The tree copy's calls for one folder of 1,000, 3,000 and 10,000 files: a search of the
//   folder, then each file opened, read, and written to a new file in a folder on the same
//   file system. The cost per file ("per_file") stays flat where what is kept of a folder holds.
// - 16,000 files in one folder of a FAT image against the same files in a host folder: one
//   search and every file opened and read (the image made with mkfs.fat and mcopy).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "dos/dos.h"

namespace {

namespace fs = std::filesystem;

// A fresh folder below DOS_BENCH_DIR (or the temporary directory), removed with its owner.
class WorkFolder {
  public:
    WorkFolder() {
        const char* under = std::getenv("DOS_BENCH_DIR");
        std::string pattern =
            ((under != nullptr ? fs::path(under) : fs::temp_directory_path()) / "dos_bench_XXXXXX")
                .string();
        if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
    }
    ~WorkFolder() {
        std::error_code ec;
        if (!path_.empty()) fs::remove_all(path_, ec);
    }
    WorkFolder(const WorkFolder&) = delete;
    WorkFolder& operator=(const WorkFolder&) = delete;

    bool made() const { return !path_.empty(); }
    const fs::path& path() const { return path_; }

  private:
    fs::path path_;
};

// `count` files of a few bytes each in `dir`, named as `name_of` says.
template <typename Name>
void make_files(const fs::path& dir, int count, Name name_of) {
    fs::create_directories(dir);
    for (int i = 0; i < count; ++i) std::ofstream(dir / name_of(i)) << "file " << i;
}

std::string short_name(int i) {
    std::array<char, 16> name{};
    std::snprintf(name.data(), name.size(), "F%05d.DAT", i);
    return name.data();
}

void ListLongNames(benchmark::State& state) {
    const WorkFolder work;
    if (!work.made()) return state.SkipWithError("no work folder");
    const int count = static_cast<int>(state.range(0));
    make_files(work.path(), count,
               [](int i) { return "long file name " + std::to_string(i) + ".data"; });
    pc::dos::Dos dos;
    if (dos.mount('C', {work.path()})) return state.SkipWithError("mount failed");
    for (auto _ : state) {
        pc::dos::FindRecord record{};
        int found = 0;
        for (int r = dos.findfirst("C:\\*.*", &record, 0); r == 0; r = dos.findnext(&record)) {
            ++found;
        }
        if (found != count) state.SkipWithError("not every file was listed");
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(ListLongNames)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);

// Every file that a search of `folder` (a DOS path without its last backslash) finds, opened
// and read whole; each copied to `target` (a DOS folder) when one is given. The number of
// files, or -1 when one failed.
int read_every_file(pc::dos::Dos& dos, const std::string& folder, const std::string& target) {
    pc::dos::FindRecord record{};
    std::array<char, 4096> block{};
    int files = 0;
    for (int r = dos.findfirst(folder + "\\*.*", &record, 0); r == 0; r = dos.findnext(&record)) {
        const int in = dos.open(folder + "\\" + record.name, 0);
        if (in < 0) return -1;
        const long got = dos.read(in, block.data(), block.size());
        dos.close(in);
        if (got < 0) return -1;
        if (!target.empty()) {
            const int out = dos.create(target + "\\" + record.name);
            if (out < 0) return -1;
            const long put = dos.write(out, block.data(), static_cast<size_t>(got));
            if (dos.close(out) != 0 || put != got) return -1;
        }
        ++files;
    }
    return files;
}

void CopyOneFolder(benchmark::State& state) {
    const WorkFolder work;
    if (!work.made()) return state.SkipWithError("no work folder");
    const int count = static_cast<int>(state.range(0));
    make_files(work.path() / "src/BIG", count, short_name);
    fs::create_directories(work.path() / "dst");
    pc::dos::Dos dos;
    if (dos.mount('A', {work.path() / "src"}) || dos.mount('C', {work.path() / "dst"})) {
        return state.SkipWithError("mount failed");
    }
    int round = 0;
    for (auto _ : state) {
        const std::string target = "C:\\R" + std::to_string(round++);
        if (dos.mkdir(target) != 0) return state.SkipWithError("mkdir failed");
        if (read_every_file(dos, "A:\\BIG", target) != count) {
            return state.SkipWithError("a file was not copied");
        }
    }
    state.counters["per_file"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * count,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(CopyOneFolder)
    ->Arg(1000)
    ->Arg(3000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

constexpr int kImageFiles = 16000;

// The folder of 16,000 files, as a host folder (`image` false) or in a FAT16 image.
void ReadSixteenThousand(benchmark::State& state, bool image) {
    const WorkFolder work;
    if (!work.made()) return state.SkipWithError("no work folder");
    make_files(work.path() / "host/BIG", kImageFiles, short_name);
    fs::path disk = work.path() / "host";
    if (image) {
        disk = work.path() / "disk.img";
        // Clusters of one sector: 16,000 of them for the files, and room to spare.
        const std::string make = "mkfs.fat -C -F 16 -s 1 '" + disk.string() +
                                 "' 32000 >/dev/null && mcopy -i '" + disk.string() + "' -s '" +
                                 (work.path() / "host/BIG").string() + "' ::";
        if (std::system(make.c_str()) != 0) return state.SkipWithError("no mkfs.fat or mcopy");
    }
    for (auto _ : state) {
        pc::dos::Dos dos;  // the disk inserted afresh: nothing kept from the round before
        if (dos.mount('A', {disk})) return state.SkipWithError("mount failed");
        if (read_every_file(dos, "A:\\BIG", "") != kImageFiles) {
            return state.SkipWithError("a file was not read");
        }
    }
}
BENCHMARK_CAPTURE(ReadSixteenThousand, HostFolder, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReadSixteenThousand, FatImage, true)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
