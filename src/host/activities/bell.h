#pragma once

#include <initializer_list>

#include "base/common/safe_close.h"

namespace Host {

/// An event that can be awaited together with descriptors: its own is readable once it has rung.
class Bell {
public:
  /// Throws Common::Error.
  Bell();

  int GetDescriptor() const { return Counter.Get(); }

  /// Safe on any thread, and in a signal handler.
  void Ring() const;
  /// Whether it has rung since the last call. It does not wait.
  bool TakeRing() const;

private:
  const Common::Descriptor Counter;
};

/// Sleeps until one of the descriptors can be read, and returns the first that can. Negative ones
/// are passed over. With `milliseconds`, it sleeps no longer, and then returns -1.
int AwaitReadable(std::initializer_list<int> descriptors, int milliseconds = -1);

}  // namespace Host
