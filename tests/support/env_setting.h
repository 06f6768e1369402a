// An environment variable set (or unset) for the life of the guard, as it was afterwards.
#pragma once

#include <stdlib.h>

#include <optional>
#include <string>

namespace pc::test {

class EnvSetting {
  public:
    // `value` nullopt: the variable is unset.
    EnvSetting(const char* name, const std::optional<std::string>& value) : name_(name) {
        if (const char* old = ::getenv(name)) old_ = old;
        if (value) {
            ::setenv(name, value->c_str(), 1);
        } else {
            ::unsetenv(name);
        }
    }
    ~EnvSetting() {
        if (old_) {
            ::setenv(name_, old_->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }
    EnvSetting(const EnvSetting&) = delete;
    EnvSetting& operator=(const EnvSetting&) = delete;

  private:
    const char* name_;
    std::optional<std::string> old_;
};

}  // namespace pc::test
