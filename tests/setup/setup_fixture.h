// Runs setup in-process on a headless machine whose drive C is a temporary host folder.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "common/key_script.h"
#include "common/run_record.h"
#include "core/machine.h"
#include "dos/disk.h"
#include "dos/dos.h"
#include "files/dumps.h"
#include "headless/headless_frontend.h"
#include "support/files.h"
#include "support/planes.h"
#include "support/temp_dir.h"
#include "support/unreadable_file_disk.h"

namespace setup::test {

using Bytes = std::vector<uint8_t>;

// The headless front-end, noting what the machine looked like while setup waited in graphics.
class WatchingFrontend : public pc::host::HeadlessFrontend {
  public:
    using HeadlessFrontend::HeadlessFrontend;
    void wait(pc::Machine& m, pc::MachineTime deadline, pc::WaitKind kind) override {
        if (m.video().mode == 0x10) {
            graphics_palette = m.video().palette;
            hooked = m.get_vector(8) != m.start_vector8() && m.get_vector(9) != m.start_vector9();
        }
        HeadlessFrontend::wait(m, deadline, kind);
    }
    std::array<uint8_t, 17> graphics_palette{};
    bool hooked = false;
};

struct RunOptions {
    unsigned memory_kb = 640;
    bool read_only = false;       // drive C refuses every write
    std::string unreadable = {};  // a file of drive C that opens but whose reads fail with EIO
};

class SetupRun : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(temp_.made()); }

    void write_file(const std::string& name, const Bytes& bytes) const {
        pc::test::write_file(dir_ / name, bytes);
    }
    Bytes read_file(const std::string& name) const {
        const std::string bytes = pc::test::read_file(dir_ / name);
        return {bytes.begin(), bytes.end()};
    }
    bool exists(const std::string& name) const { return std::filesystem::exists(dir_ / name); }

    // Runs setup with the key script; returns the exit code (a stop's code if it was stopped).
    int run(const std::string& script, RunOptions options = {}) {
        auto parsed = pc::host::parse_key_script(script);
        if (auto* error = std::get_if<pc::host::ScriptError>(&parsed)) {
            ADD_FAILURE() << error->message;
            return -1;
        }
        pc::MachineConfig config;
        config.memory_kb = options.memory_kb;
        config.stdout_to_console = true;  // messages land on the text screen
        m_ = std::make_unique<pc::Machine>(config);
        record_ = {};
        m_->record_to(&record_);
        if (options.unreadable.empty()) {
            EXPECT_FALSE(m_->dos().mount('C', {dir_}, options.read_only).has_value());
        } else {
            auto opened = pc::dos::open_disk(dir_, options.read_only);
            auto* disk = std::get_if<std::unique_ptr<pc::dos::Disk>>(&opened);
            EXPECT_NE(disk, nullptr);
            if (disk == nullptr) return -1;
            m_->dos().mount_disk('C', std::make_unique<pc::test::UnreadableFileDisk>(
                                          std::move(*disk), options.unreadable));
        }
        m_->dos().setdisk(2);
        frontend_ = std::make_unique<WatchingFrontend>(
            std::get<pc::host::KeyScript>(std::move(parsed)), dir_, pc::host::dump_screen);
        m_->attach(frontend_.get());
        int code = 0;
        try {
            code = m_->run(setup_program_for_tests());
        } catch (const pc::MachineStop& stop) {
            ADD_FAILURE() << "stopped: " << stop.reason;
            code = stop.code;
        }
        m_->attach(nullptr);
        return code;
    }

    static pc::Program setup_program_for_tests();

    // The snapped planes of a .bin screen dump, as a colour per pixel.
    static uint8_t snapped_pixel(const Bytes& planes, int x, int y) {
        return pc::test::dump_pixel(std::span<const uint8_t>(planes), x, y);
    }

    pc::test::TempDir temp_{"setup_test"};
    std::filesystem::path dir_ = temp_.path();
    pc::host::RunRecord record_;
    std::unique_ptr<pc::Machine> m_;
    std::unique_ptr<WatchingFrontend> frontend_;
};

}  // namespace setup::test
