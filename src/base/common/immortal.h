#pragma once

#include <utility>

namespace Common {

/// A function-local static that is never destroyed, for state that other static objects or threads
/// may still use while the process ends.
template <typename T>
class Immortal {
public:
  template <typename... Arguments>
  explicit Immortal(Arguments&&... arguments) : Value(std::forward<Arguments>(arguments)...) {}
  ~Immortal() {}

  T& operator*() { return Value; }
  T* operator->() { return &Value; }

private:
  union {
    T Value;
  };
};

}  // namespace Common
