#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "requests/wire/bytes.h"

namespace Ipc {

/// A connected byte stream that never blocks. It is used by one thread at a time, throws
/// Common::Error when it breaks, and never raises SIGPIPE.
class Stream {
public:
  /// Either some bytes moved, or the poll events to wait for before trying again.
  struct Transfer {
    std::size_t Count = 0;
    short WaitFor = 0;

    bool IsEndOfStream() const { return Count == 0 && WaitFor == 0; }
  };

  virtual ~Stream() = default;

  virtual Transfer Read(std::span<std::uint8_t> buffer) = 0;

  /// A write that had to wait must be repeated with the same bytes.
  virtual Transfer Write(ByteView bytes) = 0;

  /// The descriptor to poll.
  virtual int GetDescriptor() const = 0;
};

}  // namespace Ipc
