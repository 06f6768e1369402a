// The tree copy: a depth-first walk without recursion over two fixed tables of directory paths
// and a stack of index pairs, creating the target directories and copying every file.
#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "core/machine.h"
#include "dos/dos.h"
#include "instt/installer.h"

namespace instt {

namespace {

constexpr size_t kTableEntries = 200;  // entries 0 and 1 are the bottom of the walk
constexpr size_t kStackEntries = 60;   // the bottom pair and 29 levels below the root
constexpr int kAccessDenied = 5;  // what mkdir reports for an entry already there, among others
constexpr int kSearchDirectories = 16;

// The whole working state of one walk, made once per call (about 26 KB).
struct Walk {
    std::array<PathField, kTableEntries> source_table{};
    std::array<PathField, kTableEntries> target_table{};
    std::array<int16_t, kStackEntries> index_stack{};
    int32_t stack_top = 0;
    int32_t next_free = 0;
    int32_t mark = 0;
    PathField current_source{};
    PathField current_target{};
    std::array<char, 68> pattern{};
    PathField sub_source{};
    PathField sub_target{};
    PathField file_source{};
    PathField file_target{};
    pc::dos::FindRecord search_record{};
};

bool is_lone_backslash(const char* path) {
    return std::strcmp(path, "\\") == 0;
}

// dir, a backslash (for files always, for directories unless dir is a lone backslash) and
// name, into `out`. A path that does not fit is reported by name and `out` is left untouched.
bool join(std::span<char> out, const char* dir, const char* name, bool always_backslash) {
    std::string path = dir;
    if (always_backslash || !is_lone_backslash(dir)) path += '\\';
    path += name;
    if (path.size() >= out.size()) {
        printf_stdout("Path too long: <%s>!\n", path.c_str());
        return false;
    }
    std::copy(path.begin(), path.end(), out.begin());
    out[path.size()] = '\0';
    return true;
}

// Whether `path` names a directory that is there. A create that failed with 5 may mean that
// it is (the disk's trees merge), but also a file of that name, or a directory that may not be
// made: only a directory found by the search lets the copy go on.
bool is_directory(const char* path) {
    const std::string_view text(path);
    const size_t last = text.find_last_of("\\/:");
    const std::string_view name = last == std::string_view::npos ? text : text.substr(last + 1);
    // A path that ends at a directory (a drive's root, a closing backslash) gives 5 only once
    // that directory was found.
    if (name.empty()) return true;
    if (name.find_first_of("*?") != std::string_view::npos) return false;
    pc::dos::FindRecord record{};
    auto& dos = console::machine().dos();
    if (dos.findfirst(path, &record, kSearchDirectories) != 0) return false;
    const bool directory = (record.attrib & pc::dos::kDirectory) != 0;
    // Run to its end, so that the search is given up and never crowds out the walk's own.
    while (dos.findnext(&record) == 0) {
    }
    return directory;
}

// mkdir, accepting a directory that is already there.
bool make_directory(const char* path) {
    auto& dos = console::machine().dos();
    return dos.mkdir(path) == 0 || (dos.last_error() == kAccessDenied && is_directory(path));
}

// A DOS path with its drive, upper case, "." and ".." resolved ("C:\VELK"), so that two
// spellings of one directory compare equal. ".." at the root stays there.
std::string canonical(std::string_view path) {
    std::string drive;
    if (path.size() >= 2 && path[1] == ':') {
        drive =
            std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(path[0])))) +
            ":";
        path.remove_prefix(2);
    }
    std::vector<std::string> components;
    std::string part;
    auto flush = [&] {
        if (part == "..") {
            if (!components.empty()) components.pop_back();
        } else if (!part.empty() && part != ".") {
            components.push_back(part);
        }
        part.clear();
    };
    for (const char c : path) {
        if (c == '\\' || c == '/') {
            flush();
        } else {
            part += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
    }
    flush();
    std::string result = drive + "\\";
    for (size_t i = 0; i < components.size(); ++i) result += (i ? "\\" : "") + components[i];
    return result;
}

class TreeCopy {
  public:
    TreeCopy(const char* source, const char* target)
        : source_(source), target_(target), target_canonical_(canonical(target)) {}

    int run() {
        if (canonical(target_) == canonical(std::string(source_) + "\\")) {
            printf_stdout("Can't copy %s into itself!\n", target_);
            return 0;
        }
        if (!fits(source_) || !fits(target_)) {
            printf_stdout("Path too long: <%s>!\n", fits(source_) ? target_ : source_);
            return 0;
        }
        if (!make_directory(target_)) {
            printf_stdout("Can't create %s directory!\n", target_);
            return 0;
        }
        Walk& w = *walk_;
        for (size_t k = 0; k < 2; ++k) {
            copy_text(w.source_table[k], source_);
            copy_text(w.target_table[k], target_);
        }
        copy_text(w.current_source, source_);
        copy_text(w.current_target, target_);
        w.index_stack[0] = 0;
        w.index_stack[1] = 1;
        w.stack_top = 2;
        w.next_free = 2;

        for (;;) {
            if (!scan_current()) return 0;
            if (w.mark == w.next_free) {
                // No subdirectories here: go up until a sibling is left to walk.
                for (;;) {
                    w.stack_top -= 2;
                    const int32_t i = w.index_stack[static_cast<size_t>(w.stack_top)];
                    const int32_t e = w.index_stack[static_cast<size_t>(w.stack_top) + 1];
                    if (w.stack_top == 0) return 1;  // the bottom pair: the tree is copied
                    w.mark = i + 1;
                    w.next_free = e;
                    if (w.mark != w.next_free) break;
                }
            }
            if (!enter_mark()) return 0;
        }
    }

  private:
    static bool fits(const char* path) { return std::strlen(path) < PathField{}.size(); }
    static void copy_text(PathField& field, const char* text) {
        std::strncpy(field.data(), text, field.size() - 1);
        field[field.size() - 1] = '\0';
    }

    // Pushes (mark, next_free) and makes table entry `mark` the directory to scan.
    bool enter_mark() {
        Walk& w = *walk_;
        const auto m = static_cast<size_t>(w.mark);
        if (static_cast<size_t>(w.stack_top) + 2 > kStackEntries) {
            printf_stdout("Directories nested too deep: <%s>!\n", w.source_table[m].data());
            return false;
        }
        w.index_stack[static_cast<size_t>(w.stack_top)] = static_cast<int16_t>(w.mark);
        w.index_stack[static_cast<size_t>(w.stack_top) + 1] = static_cast<int16_t>(w.next_free);
        w.stack_top += 2;
        w.current_source = w.source_table[m];
        w.current_target = w.target_table[m];
        return true;
    }

    // Lists current_source: files are copied, subdirectories created and appended to the
    // tables from next_free on.
    bool scan_current() {
        Walk& w = *walk_;
        auto& dos = console::machine().dos();
        w.mark = w.next_free;
        join(w.pattern, w.current_source.data(), "*.*", false);  // 63 + 4 characters fit in 68
        if (dos.findfirst(w.pattern.data(), &w.search_record, kSearchDirectories) != 0) {
            // An empty directory lists nothing; a drive or directory that cannot be listed is
            // a failure, not an empty disk.
            const int error = dos.last_error();
            if (error == pc::dos::kFileNotFound || error == pc::dos::kNoMoreFiles) return true;
            printf_stdout("Can't read <%s> directory!\n", w.current_source.data());
            return false;
        }
        do {
            if (!handle_entry()) return false;
        } while (dos.findnext(&w.search_record) == 0);
        return true;
    }

    bool handle_entry() {
        Walk& w = *walk_;
        const char* name = w.search_record.name;
        const bool dot = std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0;
        if (dot) return true;
        if (w.search_record.attrib & pc::dos::kDirectory) {
            if (!join(w.sub_source, w.current_source.data(), name, false) ||
                !join(w.sub_target, w.current_target.data(), name, false)) {
                return false;
            }
            // The target directory met inside the source tree is not copied into itself.
            if (canonical(w.sub_source.data()) == target_canonical_) return true;
            if (static_cast<size_t>(w.next_free) >= kTableEntries) {
                printf_stdout("Too many directories: <%s>!\n", w.sub_source.data());
                return false;
            }
            const auto k = static_cast<size_t>(w.next_free);
            w.source_table[k] = w.sub_source;
            w.target_table[k] = w.sub_target;
            if (!make_directory(w.sub_target.data())) {
                printf_stdout("Can't create <%s> directory!\n", w.sub_target.data());
                return false;
            }
            ++w.next_free;
            return true;
        }
        if (!join(w.file_source, w.current_source.data(), name, true) ||
            !join(w.file_target, w.current_target.data(), name, true)) {
            return false;
        }
        show_progress(w.file_source.data(), w.file_target.data());
        return copy(w.file_source.data(), w.file_target.data(),
                    static_cast<int32_t>(w.search_record.size)) != 0;
    }

    static void show_progress(const char* source, const char* target) {
        win1::wprintf(15, 23, 1, 0, 1, 0, "%45c", ' ');
        win1::wprintf(20, 23, 3, 1, 1, 0, "Read %s ", source);
        win1::wprintf(15, 24, 1, 0, 1, 0, "%45c", ' ');
        win1::wprintf(20, 24, 3, 1, 1, 0, "Write %s ", target);
    }

    const char* source_;
    const char* target_;
    std::string target_canonical_;
    std::unique_ptr<Walk> walk_ = std::make_unique<Walk>();
};

}  // namespace

int CopyDirector(const char* source, const char* target) {
    return TreeCopy(source, target).run();
}

}  // namespace instt
