// A machine for the DOS service tests, with drive C on a temporary host directory and a
// scratch area in the program's own memory for paths and buffers.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "common/run_record.h"
#include "core/machine.h"
#include "dos/dos.h"
#include "support/files.h"
#include "support/temp_dir.h"

namespace pc::test {

class DosMachine : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(temp_.made());
        m.record_to(&record);
        ASSERT_FALSE(m.dos().mount('C', {root_}).has_value());
        m.dos().setdisk(2);
    }

    Regs dos_call(Regs r) {
        m.int86(0x21, r);
        return r;
    }
    // Puts bytes at PSP:offset and returns the far address as (segment, offset).
    FarPtr poke(uint16_t offset, std::string_view bytes) {
        const FarPtr at{offset, m.psp_segment()};
        for (size_t i = 0; i < bytes.size(); ++i) {
            m.memory().write8(linear(at.segment, static_cast<uint16_t>(offset + i)),
                              static_cast<uint8_t>(bytes[i]));
        }
        return at;
    }
    std::string peek(FarPtr at, size_t length) {
        std::string out;
        for (size_t i = 0; i < length; ++i) {
            out.push_back(static_cast<char>(
                m.memory().read8(linear(at.segment, static_cast<uint16_t>(at.offset + i)))));
        }
        return out;
    }
    void host_file(std::string_view name, std::string_view contents) const {
        write_file(root_ / name, contents);
    }
    std::string host_contents(std::string_view name) const { return read_file(root_ / name); }

    pc::host::RunRecord record;           // before the machine, which reports to it
    Machine m{MachineConfig{640, true}};  // standard output drawn on the emulated screen
    TempDir temp_{"gfx_dos"};
    std::filesystem::path root_ = temp_.path();
};

}  // namespace pc::test
