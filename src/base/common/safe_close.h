#pragma once

#include <utility>

namespace Common {

/// close(2) that catches a double close, which could hit another thread's file. It aborts, unless
/// HALVANE_SAFE_CLOSE holds "break" (trap) or neither that nor "abort" (go on).
int SafeClose(int descriptor);

/// Owns a file descriptor; -1 is none.
class Descriptor {
public:
  Descriptor() = default;
  explicit Descriptor(int descriptor) : Value(descriptor) {}
  Descriptor(Descriptor&& other) noexcept : Value(other.Release()) {}
  Descriptor& operator=(Descriptor other) noexcept {
    std::swap(Value, other.Value);
    return *this;
  }
  ~Descriptor() { Close(); }

  explicit operator bool() const { return Value >= 0; }
  int Get() const { return Value; }
  [[nodiscard]] int Release() { return std::exchange(Value, -1); }
  /// The result of close(2), for writers that must know; 0 when there was nothing to close.
  int Close() { return Value >= 0 ? SafeClose(Release()) : 0; }

private:
  int Value = -1;
};

}  // namespace Common
