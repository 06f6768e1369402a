// Dos: what a run leaves on record for the person, beyond what the program says: the files
// open for writing when the machine was switched off (cut where they stood) and the reads that
// a disk failed.
#include <algorithm>
#include <cstdio>

#include "dos/disk.h"
#include "dos/dos.h"
#include "dos/dos_impl.h"

namespace pc::dos {

void Dos::power_off() {
    if (impl_->powered_off) return;
    impl_->powered_off = true;
    impl_->files.each([&](OpenFile& file) {
        if (!file.writable) return;
        // Asked by moving to the end and back: the disks answer lengths only so.
        int64_t size = -1;
        if (const auto here = file.file->seek(0, SEEK_CUR)) {
            if (const auto end = file.file->seek(0, SEEK_END)) size = *end;
            static_cast<void>(file.file->seek(*here, SEEK_SET));
        }
        impl_->files_cut.push_back({file.path, size});
    });
}

void Dos::power_on() {
    impl_->powered_off = false;
    impl_->files_cut.clear();
    impl_->failed_reads.clear();
}

const std::vector<FileOpenForWriting>& Dos::files_cut() const {
    return impl_->files_cut;
}

const std::vector<FailedRead>& Dos::failed_reads() const {
    return impl_->failed_reads;
}

void Dos::Impl::note_failed_read(const OpenFile& file, int error) {
    if (failed_reads.size() >= kMostFailedReads) return;
    const bool known = std::any_of(failed_reads.begin(), failed_reads.end(),
                                   [&](const FailedRead& f) { return f.path == file.path; });
    if (known) return;
    FailedRead failed;
    failed.path = file.path;
    if (const Drive* drive = drives.find(file.drive)) {
        failed.disk_index = static_cast<int>(file.disk_index);
        failed.disk_count = static_cast<int>(drive->disk_count());
        if (file.disk_index < drive->set.size()) {
            // The host path, and the disk inside it where it is an archive's.
            const DiskSource& source = drive->set[file.disk_index];
            failed.disk = source.path.string();
            if (source.member) failed.disk += ": " + *source.member;
        } else if (drive->disk) {
            if (const auto root = drive->disk->host_path({}, {})) failed.disk = root->string();
        }
    }
    failed.why = file.file->why_failed();
    if (failed.why.empty()) failed.why = "DOS error " + std::to_string(error);
    failed_reads.push_back(std::move(failed));
}

}  // namespace pc::dos
