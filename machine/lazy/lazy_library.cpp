#include "lazy/lazy_library.h"

#include <dlfcn.h>

namespace pc {

namespace {

// Opened for good (RTLD_NODELETE, and never closed): a function found in it stays valid for the
// rest of the run.
void* opened(const char* soname) {
    return ::dlopen(soname, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
}

}  // namespace

bool LazyLibrary::open(std::string* error) const {
    if (handle_.load(std::memory_order_acquire) != nullptr) return true;
    void* const handle = opened(soname_);
    if (handle == nullptr) {
        if (error) {
            const char* why = ::dlerror();
            *error = why ? why : std::string(soname_) + " cannot be loaded";
        }
        return false;
    }
    // A second thread that opened it too holds one more count of a library never unloaded.
    handle_.store(handle, std::memory_order_release);
    return true;
}

void* LazyLibrary::symbol(const char* name) const {
    if (!open()) return nullptr;
    return ::dlsym(handle_.load(std::memory_order_acquire), name);
}

}  // namespace pc
