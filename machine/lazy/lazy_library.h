// A shared library opened at the first call of one of its functions, not when the program starts:
// a run that needs none of them (a text-mode run in a terminal needs no archive reader and no
// picture encoder) does not load the library, nor all that the library loads in turn.
//
// A file that calls the library declares each function it uses as a `constinit` LazyFunction of
// the same name in its own namespace, where it hides the library's declaration; the calls stay as
// they were. Before the first call it asks the library whether it can be had (`open`), so that a
// library that is missing is said as an error of that file's kind.
#pragma once

#include <atomic>
#include <stdexcept>
#include <string>

namespace pc {

class LazyLibrary {
  public:
    explicit constexpr LazyLibrary(const char* soname) : soname_(soname) {}

    // Opens the library (once for the process: the loader keeps it, and so does this); false,
    // and the loader's reason in `error` if given, when it cannot.
    bool open(std::string* error = nullptr) const;
    // The function `name` of the library; null when the library or the function is missing.
    void* symbol(const char* name) const;

  private:
    const char* soname_;
    // The loader's handle once opened: opened for good, it stays valid for the run.
    mutable std::atomic<void*> handle_{nullptr};
};

template <typename F>
class LazyFunction;

template <typename R, typename... A>
class LazyFunction<R(A...)> {
  public:
    constexpr LazyFunction(const LazyLibrary& library, const char* name)
        : library_(library), name_(name) {}

    R operator()(A... args) const {
        // Looked up at the first call only: the calls of a read or a picture stay plain calls.
        void* f = function_.load(std::memory_order_relaxed);
        if (f == nullptr) {
            f = library_.symbol(name_);
            // The caller asked `open` first; a library without a function it was built against
            // is another version than the one it was built for.
            if (f == nullptr)
                throw std::runtime_error(std::string("missing library function ") + name_);
            function_.store(f, std::memory_order_relaxed);
        }
        return reinterpret_cast<R (*)(A...)>(f)(args...);
    }

  private:
    const LazyLibrary& library_;
    const char* name_;
    mutable std::atomic<void*> function_{nullptr};
};

}  // namespace pc
