// Interrupt 21h: the DOS functions that programs call directly.
#include <string>

#include "core/machine.h"
#include "dos/dos.h"

namespace pc {

// Dispatches on AH. Carry is cleared first, so a handled function reports success without touching
// it; an unknown one sets carry and puts the error number in AX.
void dos_service(Machine& m, Regs& r) {
    Memory& mem = m.memory();
    r.carry = false;
    switch (r.ah()) {
        case 0x02: {
            const char c = static_cast<char>(r.dl());
            m.write_stdout(std::string_view(&c, 1));
            break;
        }
        case 0x09: {
            // Text at DS:DX up to "$"; bounded to one segment.
            std::string text;
            for (uint32_t i = 0; i < 0x10000; ++i) {
                // The offset wraps at 16 bits within DS: with DX = FFFFh, the second character
                // comes from offset 0. Without a "$", the loop ends after 65536 characters.
                const char c = static_cast<char>(mem.read8(linear(r.ds, static_cast<uint16_t>(r.dx + i))));
                if (c == '$') break;
                text.push_back(c);
            }
            m.write_stdout(text);
            break;
        }
        case 0x19: r.set_al(static_cast<uint8_t>(m.dos().getdisk())); break;
        case 0x25: m.set_vector(r.al(), FarPtr{r.dx, r.ds}); break;
        // AL holds the major version, AH the minor.
        case 0x30: r.ax = 0x0005; break;  // version 5.0
        case 0x35: {
            const FarPtr p = m.get_vector(r.al());
            r.bx = p.offset;
            r.es = p.segment;
            break;
        }
        case 0x4C: m.exit(r.al());
        default:
            r.carry = true;
            r.ax = dos::kInvalidFunction;
            break;
    }
}

}  // namespace pc
