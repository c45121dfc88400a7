#pragma once

#include <cstdlib>
#include <optional>
#include <string>

namespace Testing {

/// Sets an environment variable, or unsets it, for as long as it lives.
class ScopedVariable {
public:
  ScopedVariable(const char* name, const std::optional<std::string>& value) : Name(name) {
    if (const char* previous = std::getenv(name))
      Previous = previous;
    Set(value);
  }
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;
  ~ScopedVariable() { Set(Previous); }

private:
  void Set(const std::optional<std::string>& value) const {
    if (value)
      setenv(Name, value->c_str(), 1);
    else
      unsetenv(Name);
  }

  const char* Name;
  std::optional<std::string> Previous;
};

}  // namespace Testing
