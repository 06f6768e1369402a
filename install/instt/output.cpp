// printf to the program's standard output.
#include <cstdarg>
#include <cstdio>
#include <vector>

#include "console/console.h"
#include "instt/installer.h"

namespace instt {

void printf_stdout(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list again;
    // The measuring pass uses up args, so the formatting pass needs its own copy.
    va_copy(again, args);
    const int n = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    if (n > 0) {
        // One more for the closing zero, which is not printed: "abc" takes 4 bytes, prints 3.
        std::vector<char> text(static_cast<size_t>(n) + 1);
        std::vsnprintf(text.data(), text.size(), format, again);
        console::print({text.data(), static_cast<size_t>(n)});
    }
    va_end(again);
}

}  // namespace instt
