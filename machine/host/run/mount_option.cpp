/*
 * Splits one mount option into a drive letter and its paths, without looking at the disk:
 * "a=one.img,two.img" gives 'A' and two paths.
 */
#include "run/mount_option.h"

#include <cctype>

namespace pc::host {

std::variant<MountRequest, std::string> parse_mount(std::string_view text) {
    // Only the first '=' divides, so a path may contain more of them.
    const auto eq = text.find('=');
    if (eq == std::string_view::npos) {
        return "--mount " + std::string(text) + ": expected X=PATH, as in --mount C=/some/folder";
    }
    const std::string_view letter = text.substr(0, eq);
    if (letter.size() != 1 || !std::isalpha(static_cast<unsigned char>(letter[0])) ||
        static_cast<unsigned char>(letter[0]) > 0x7F) {
        return "--mount " + std::string(text) + ": the drive must be one letter A-Z, as in C=PATH";
    }
    MountRequest request{static_cast<char>(std::toupper(static_cast<unsigned char>(letter[0]))),
                         {}};
    std::string_view rest = text.substr(eq + 1);
    for (;;) {
        const auto comma = rest.find(',');
        // With no comma left, `substr` takes the whole rest.
        const std::string_view part = rest.substr(0, comma);
        // Catches "C=", a doubled comma and a trailing one, so a returned request has at least one
        // path.
        if (part.empty())
            return "--mount " + std::string(text) +
                   ": an empty path; name a directory or disk image after each comma";
        request.disks.emplace_back(std::string(part));
        if (comma == std::string_view::npos) break;
        rest = rest.substr(comma + 1);
    }
    return request;
}

}  // namespace pc::host
