// The installer's run: start-up, the identity file, the dialog, the disk sequence, and the exit
// handler that takes the screen down and prints the closing line.
#include <cstdio>
#include <cstring>
#include <memory>

#include "console/console.h"
#include "core/machine.h"
#include "dos/dos.h"
#include "instt/installer.h"
#include "runtime/streams.h"

namespace instt {

namespace {

using namespace win1;

// " Install Program V1.0 " and the publisher's notice, 74 characters: WinTitle's full width.
constexpr char kBanner[] =
    " Install Program V1.0   Copyright (c) the publisher. All rights reserved. ";
static_assert(sizeof kBanner - 1 == 74);
static_assert(kBanner[73] == ' ');

constexpr unsigned char kMediumShade = 177;
constexpr char kIdentityFile[] = "DISK.DSK";

// The program's own state for the whole run, as the DOS program holds it in globals.
struct Run {
    PathField source{"A"};
    PathField target{"C"};
    PathField directory{"VELK"};
    LineField product{};
    LineField disk_product{};
    LineField disk_number{};
    LineField last_disk{};
    LineField next_disk{};
    LineField message{};
    Screen screen;
};

void ExitFunc(Run& run) {
    Screen& s = run.screen;
    _window_delete(s.game_name);
    _window_delete(s.title);
    _window_delete(s.begin_install);
    _window_delete(s.insert);
    _window_delete(s.driver);
    _window_delete(s.copy);
    s.game_name_frame.reset();
    s.title_frame.reset();
    s.begin_install_frame.reset();
    s.insert_frame.reset();
    s.driver_frame.reset();
    s.copy_frame.reset();
    _background_attrib(1);
    console::clrscr();
    _cursor(14, 15);
    printf_stdout("%s\n", run.message.data());
}

[[noreturn]] void finish(Run& run, const char* line, int code) {
    std::snprintf(run.message.data(), run.message.size(), "%s", line);
    console::machine().exit(code);
}

void create_screen(Screen& s) {
    s.title = _window_create(4, 3, 77, 3, 1, 0);
    s.game_name = _window_create(26, 8, 53, 8, 1, 0);
    s.begin_install = _window_create(21, 15, 58, 17, 1, 0);
    s.insert = _window_create(23, 15, 57, 16, 1, 0);
    s.driver = _window_create(8, 13, 73, 18, 1, 0);
    s.copy = _window_create(15, 23, 65, 24, 1, 0);
}

std::unique_ptr<WindowFrame> frame_around(const TextWindow& w, int16_t style) {
    return _frame_create(static_cast<int16_t>(w.left - 1), static_cast<int16_t>(w.top - 1),
                         static_cast<int16_t>(w.right + 1), static_cast<int16_t>(w.bottom + 1),
                         style, "", 8, 1, 1, 0, 7, 1, 1, 0);
}

void create_frames(Screen& s) {
    s.title_frame = frame_around(*s.title, 2);
    s.game_name_frame = frame_around(*s.game_name, 2);
    s.begin_install_frame = frame_around(*s.begin_install, 3);
    s.insert_frame = frame_around(*s.insert, 3);
    s.driver_frame = frame_around(*s.driver, 1);
    s.copy_frame = frame_around(*s.copy, 1);
}

void paint_desktop() {
    for (int16_t y = 1; y <= 25; ++y) {
        for (int16_t x = 1; x <= 80; ++x) _cpoke(kMediumShade, x, y, 0, 0, 7, 1);
    }
}

void show_framed(TextWindow& w, const WindowFrame& f, int16_t restore) {
    _window_open(w, restore);
    _window_shadow(w, 1);
    _frame_mapping(f);
}

// Opens DISK.DSK in the current directory of the current drive and reads `lines` lines; false
// when it cannot be opened or read (a read error is no end of the file: the lines would be
// whatever came before it).
bool read_identity(std::span<LineField* const> lines) {
    auto& streams = console::machine().streams();
    pc::runtime::Stream* file = streams.fopen(kIdentityFile, "rb");
    if (file == nullptr) return false;
    for (LineField* line : lines) ReadDiskID(file, *line);
    const bool read = !streams.ferror(file);
    streams.fclose(file);
    return read;
}

// The insert prompt, repeated with a tone until the disk with the next number of the same
// product is in; false when a disk has no identity file.
bool insert_next_disk(Run& run) {
    Screen& s = run.screen;
    for (;;) {
        show_framed(*s.insert, *s.insert_frame, 1);
        _spoke("      Please insert DISK          ", 23, 15, 7, 1, 1, 0);
        const auto wanted = static_cast<int16_t>(disk_number(run.disk_number.data()) + 1);
        std::snprintf(run.next_disk.data(), run.next_disk.size(), "%d", wanted);
        _spoke(run.next_disk.data(), 48, 15, 4, 1, 1, 0);
        _spoke(" press any key to be continue ... ", 23, 16, 7, 1, 1, 0);
        console::getch();
        _window_close(*s.insert, 1);

        LineField* const lines[] = {&run.disk_product, &run.next_disk};
        if (!read_identity(lines)) return false;
        if (std::strcmp(run.disk_product.data(), run.product.data()) == 0 &&
            disk_number(run.next_disk.data()) == wanted) {
            run.disk_number = run.next_disk;
            return true;
        }
        console::sound(800);
        console::delay(500);
        console::nosound();
    }
}

}  // namespace

int main(pc::Machine& m) {
    console::MachineBinding binding(m);
    auto run_state = std::make_shared<Run>();
    Run& run = *run_state;
    m.atexit([&m, run_state] {
        console::MachineBinding during_exit(m);
        ExitFunc(*run_state);
    });
    Screen& s = run.screen;
    create_screen(s);
    _background_attrib(0);
    paint_desktop();
    create_frames(s);

    auto& dos = m.dos();
    run.source[0] = static_cast<char>('A' + dos.getdisk());
    std::strcat(run.source.data(), ":");
    dos.chdir(run.source.data());
    {
        LineField* const lines[] = {&run.disk_product, &run.disk_number, &run.last_disk};
        if (!read_identity(lines)) finish(run, "Install label error !", 1);
    }
    run.product = run.disk_product;

    show_framed(*s.title, *s.title_frame, 0);
    _spoke(kBanner, 4, 3, 7, 1, 1, 0);
    show_framed(*s.game_name, *s.game_name_frame, 0);
    _spoke(run.product.data(), 27, 8, 6, 1, 1, 0);
    _window_open(*s.driver, 0);

    if (!DestinationDialog(s, run.source, run.target, run.directory)) {
        finish(run, "Quit install !", 1);
    }

    for (;;) {
        _window_open(*s.copy, 1);
        _frame_mapping(*s.copy_frame);
        if (CopyDirector(run.source.data(), run.target.data()) == 0) {
            finish(run, "Install error !!", 1);
        }
        _window_close(*s.copy, 1);
        if (disk_number(run.last_disk.data()) == disk_number(run.disk_number.data())) break;
        if (!insert_next_disk(run)) finish(run, "Install label error !", 1);
    }

    std::snprintf(run.message.data(), run.message.size(), "%s", "Install OK !!");
    dos.setdisk(run.target[0] - 'A');
    dos.chdir(run.target.data());
    m.exit(0);
}

}  // namespace instt
