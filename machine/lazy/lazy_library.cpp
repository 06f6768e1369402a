#include "lazy/lazy_library.h"

#include <dlfcn.h>

namespace pc {

namespace {

// Opened for good (RTLD_NODELETE): every open after the first finds it loaded, and a close only
// takes back its own count, so a function found in it stays valid for the rest of the run.
void* opened(const char* soname) {
    return ::dlopen(soname, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
}

}  // namespace

bool LazyLibrary::open(std::string* error) const {
    void* const handle = opened(soname_);
    if (handle == nullptr) {
        if (error) {
            const char* why = ::dlerror();
            *error = why ? why : std::string(soname_) + " cannot be loaded";
        }
        return false;
    }
    ::dlclose(handle);
    return true;
}

void* LazyLibrary::symbol(const char* name) const {
    void* const handle = opened(soname_);
    if (handle == nullptr) return nullptr;
    void* const function = ::dlsym(handle, name);
    ::dlclose(handle);
    return function;
}

}  // namespace pc
