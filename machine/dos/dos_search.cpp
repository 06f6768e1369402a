// Dos: findfirst and findnext. A search takes its matches when it starts and keeps them here
// by id, so the program's record holds no pointer into our memory.
#include <algorithm>
#include <cstring>

#include "dos/disk.h"
#include "dos/dos.h"
#include "dos/dos_impl.h"
#include "dos/location.h"
#include "dos/names.h"

namespace pc::dos {

namespace {

// An entry is listed when every one of its hidden, system and directory bits was asked for.
bool attributes_allow(uint8_t entry_attrib, int asked) {
    constexpr int kSelective = kHidden | kSystem | kDirectory;
    return (entry_attrib & kSelective & ~asked) == 0;
}

void fill(FindRecord& record, const DirEntry& entry) {
    record.attrib = entry.attrib;
    record.size = entry.size;
    std::memset(record.name, 0, sizeof record.name);
    const size_t length = std::min(entry.name.size(), sizeof record.name - 1);
    std::memcpy(record.name, entry.name.data(), length);
}

}  // namespace

int Dos::findfirst(std::string_view pattern, FindRecord* record, int attrib) {
    if (record == nullptr) return fail(kInvalidFunction);
    record->search_id = 0;
    const auto location = locate(impl_->drives, pattern);
    if (!location) return fail(location.error());
    const auto disk = disk_at(impl_->drives, *location);
    if (!disk) return fail(disk.error());
    auto entries = (*disk)->list(location->dir);
    if (!entries) return fail(entries.error());
    std::vector<DirEntry> matches;
    if (!location->leaf.empty()) {
        const FieldName wanted = pattern_fields(location->leaf);
        // Subdirectories have "." and ".." entries, and they come first.
        if (!location->dir.empty() && (attrib & kDirectory)) {
            for (const char* special : {".", ".."}) {
                if (fields_match(wanted, name_fields(special))) {
                    matches.push_back({special, special, kDirectory, 0});
                }
            }
        }
        for (DirEntry& entry : *entries) {
            if (attributes_allow(entry.attrib, attrib) &&
                fields_match(wanted, name_fields(entry.name))) {
                matches.push_back(std::move(entry));
            }
        }
    }
    if (matches.empty()) return fail(kFileNotFound);

    auto& searches = impl_->searches;
    if (searches.size() >= Impl::kMaxSearches) searches.erase(searches.begin());
    uint32_t id = impl_->next_search_id++;
    if (id == 0 || searches.contains(id)) {  // wrapped around
        id = searches.empty() ? 1 : searches.rbegin()->first + 1;
        impl_->next_search_id = id + 1;
    }
    fill(*record, matches.front());
    record->search_id = id;
    record->next_index = 1;
    searches.emplace(id, std::move(matches));
    return 0;
}

int Dos::findnext(FindRecord* record) {
    auto& searches = impl_->searches;
    auto it = record ? searches.find(record->search_id) : searches.end();
    if (it == searches.end() || record->next_index >= it->second.size()) {
        if (it != searches.end()) searches.erase(it);
        return fail(kNoMoreFiles);
    }
    fill(*record, it->second[record->next_index]);
    ++record->next_index;
    return 0;
}

}  // namespace pc::dos
