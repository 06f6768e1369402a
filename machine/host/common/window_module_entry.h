// The entry of the window module (pcwindow.so), which a program loads only when a window is asked
// for. The module holds the window front-end alone; the machine and the host layers are the
// program's, exported to it, so that a run has one copy of each. The entry is C: one function
// that gives a table of plain function pointers, which the program uses only after it has checked
// the table's version, size and the build it comes from.
#pragma once

#include <stddef.h>
#include <stdint.h>

extern "C" {

// Raised whenever the table or what its functions take changes.
#define PC_WINDOW_MODULE_VERSION 2u

struct PcWindowModule {
    uint32_t version;  // PC_WINDOW_MODULE_VERSION of the module's build
    uint32_t size;     // sizeof(PcWindowModule) in the module's build
    // The version of the machine the module was built with; it uses the program's machine, so
    // the two must be one build's.
    const char* machine_version;
    // Opens the window front-end over `machine` (a pc::Machine) titled `title`: a
    // pc::host::HostFrontend the caller owns, or null and an error line in `error` (cut to
    // `error_size` bytes with its terminating zero).
    void* (*open)(void* machine, const char* title, char* error, size_t error_size);
};

// The module's one exported symbol.
const PcWindowModule* pc_window_module(void);
#define PC_WINDOW_MODULE_ENTRY "pc_window_module"
}
