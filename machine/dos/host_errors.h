// What a host errno means to a DOS program and to a person: for every disk that stands on host
// files (a mounted directory, an image file) and for the host's standard output.
#pragma once

#include <string>

namespace pc::dos {

// The DOS error number for a host errno.
int dos_error_from_errno(int error);

// A host errno in words for a person: "no such directory or disk image" for a path that is not
// there, and what the host says for anything else ("Too many open files").
std::string host_error_text(int error);

}  // namespace pc::dos
