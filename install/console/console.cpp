/*
 * Routes every console service to the one machine held in bound_machine, which a MachineBinding
 * sets and later puts back. Cursor shape and blink go out as BIOS interrupts with loaded
 * registers, while rectangle copies, text, keys and sound pass to pc::conio. Each call fetches the
 * machine anew through machine(), so a binding must exist before the first one.
 */
#include "console/console.h"

#include <cstdlib>
#include <string>

#include "core/machine.h"
#include "hw/regs.h"
#include "runtime/conio.h"

namespace console {

namespace {

// The program's one console, as a DOS program has one screen and one keyboard.
pc::Machine* bound_machine = nullptr;

}  // namespace

MachineBinding::MachineBinding(pc::Machine& m) : previous_(bound_machine) {
    bound_machine = &m;
}

MachineBinding::~MachineBinding() {
    // Puts back the saved pointer without looking at the current one, so nested bindings must end
    // in reverse order of creation.
    bound_machine = previous_;
}

pc::Machine& machine() {
    if (bound_machine == nullptr) std::abort();
    return *bound_machine;
}

std::span<uint8_t> text_buffer() {
    return machine().text_cells();
}

void set_cursor_shape(uint8_t start, uint8_t end) {
    pc::Regs r;
    r.set_ah(0x01);
    // CH takes the start line and CL the end: 6 and 7 give 0x0607.
    r.cx = static_cast<uint16_t>(start << 8 | end);
    machine().int86(0x10, r);
}

void set_blink(uint8_t mode) {
    pc::Regs r;
    r.ax = 0x1003;
    r.bx = mode;
    machine().int86(0x10, r);
}

int gettext(int left, int top, int right, int bottom, std::span<uint8_t> dest) {
    return pc::conio::gettext(machine(), left, top, right, bottom, dest);
}

int puttext(int left, int top, int right, int bottom, std::span<const uint8_t> src) {
    return pc::conio::puttext(machine(), left, top, right, bottom, src);
}

void cputs(std::string_view text) {
    pc::conio::cputs(machine(), text);
}
void gotoxy(int x, int y) {
    pc::conio::gotoxy(machine(), x, y);
}
void clrscr() {
    pc::conio::clrscr(machine());
}
int bioskey(int command) {
    return pc::conio::bioskey(machine(), command);
}
int getch() {
    return pc::conio::getch(machine());
}
void sound(unsigned hz) {
    pc::conio::sound(machine(), hz);
}
void delay(unsigned ms) {
    pc::conio::delay(machine(), ms);
}
void nosound() {
    pc::conio::nosound(machine());
}

void print(std::string_view text) {
    std::string out;
    // Room for eight line ends; more only make the string grow.
    out.reserve(text.size() + 8);
    for (const char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    machine().write_stdout(out);
}

}  // namespace console
