// Runs setup in-process on a headless machine whose drive C is a temporary host folder.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "common/key_script.h"
#include "core/machine.h"
#include "dos/dos.h"
#include "headless/headless_frontend.h"

namespace setup::test {

using Bytes = std::vector<uint8_t>;

// The headless front-end, noting what the machine looked like while setup waited in graphics.
class WatchingFrontend : public pc::host::HeadlessFrontend {
  public:
    using HeadlessFrontend::HeadlessFrontend;
    void wait(pc::Machine& m, pc::MachineTime deadline, pc::WaitKind kind) override {
        if (m.video().mode == 0x10) {
            graphics_palette = m.video().palette;
            hooked = m.get_vector(8) != m.start_vector8 && m.get_vector(9) != m.start_vector9;
        }
        HeadlessFrontend::wait(m, deadline, kind);
    }
    std::array<uint8_t, 17> graphics_palette{};
    bool hooked = false;
};

struct RunOptions {
    unsigned memory_kb = 640;
    bool read_only = false;  // drive C refuses every write
};

class SetupRun : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string tmpl = (std::filesystem::temp_directory_path() / "setup_test_XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    void write_file(const std::string& name, const Bytes& bytes) const {
        std::ofstream(dir_ / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
    }
    Bytes read_file(const std::string& name) const {
        std::ifstream in(dir_ / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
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
        EXPECT_FALSE(m_->dos().mount('C', {dir_}, options.read_only).has_value());
        m_->dos().setdisk(2);
        frontend_ = std::make_unique<WatchingFrontend>(
            std::get<pc::host::KeyScript>(std::move(parsed)), dir_);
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
    uint8_t snapped_pixel(const Bytes& planes, int x, int y) const {
        const size_t at = static_cast<size_t>(y * 80 + x / 8);
        uint8_t colour = 0;
        for (size_t p = 0; p < 4; ++p) {
            colour =
                static_cast<uint8_t>(colour | (((planes[p * 28000 + at] >> (7 - x % 8)) & 1) << p));
        }
        return colour;
    }

    std::filesystem::path dir_;
    std::unique_ptr<pc::Machine> m_;
    std::unique_ptr<WatchingFrontend> frontend_;
};

}  // namespace setup::test
