// DOS's error numbers, and the answer of a call that gives a value or the number of the error
// that stands in its place.
#pragma once

#include <optional>
#include <type_traits>
#include <utility>

namespace pc::dos {

enum DosError : int {
    kOk = 0,
    kInvalidFunction = 1,
    kFileNotFound = 2,
    kPathNotFound = 3,
    kTooManyOpenFiles = 4,
    kAccessDenied = 5,
    kInvalidHandle = 6,
    kInsufficientMemory = 8,
    kInvalidMemoryBlock = 9,
    kInvalidAccess = 12,
    kInvalidDrive = 15,
    kNoMoreFiles = 18,
    kWriteProtected = 19,  // the host file system takes no writes
    kNotReady = 21,        // the disk inserted cannot be read
    kGeneralFailure = 31,  // the host disk failed (an I/O error), or an error DOS has no name for
    kDiskFull = 39,        // no room left on the host disk (or over its quota)
};

// The error a call gives in place of its value (never kOk).
struct DosFailure {
    int error;
};

// What a DosResult<T> takes as its value: anything a T is made from, but a failure.
template <typename U, typename T>
concept MakesValue =
    std::is_constructible_v<T, U&&> && !std::is_same_v<std::remove_cvref_t<U>, DosFailure>;

// The value of a call that succeeded, or the DOS error number of one that failed: what every
// call of the drive layer that gives a value answers. Calls without a value answer the error
// number itself, kOk for success.
template <typename T>
class [[nodiscard]] DosResult {
  public:
    // A success with its value (anything T is made from).
    template <MakesValue<T> U = T>
    DosResult(U&& value) : value_(std::forward<U>(value)) {}
    DosResult(DosFailure failure) : error_(failure.error) {}
    // An error number is no value: a failure is always a DosFailure.
    DosResult(DosError) = delete;

    bool ok() const { return value_.has_value(); }
    explicit operator bool() const { return ok(); }
    int error() const { return error_; }  // kOk for a success

    T& operator*() & { return *value_; }
    const T& operator*() const& { return *value_; }
    T&& operator*() && { return std::move(*value_); }
    T* operator->() { return &*value_; }
    const T* operator->() const { return &*value_; }

  private:
    std::optional<T> value_;
    int error_ = kOk;
};

}  // namespace pc::dos
