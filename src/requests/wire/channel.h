#pragma once

#include <deque>
#include <memory>
#include <mutex>
#include <optional>

#include "base/common/safe_close.h"
#include "requests/wire/deadline.h"
#include "requests/wire/frame.h"
#include "requests/wire/stream.h"

namespace Ipc {

/// Frames in both directions over a stream.
///
/// Any thread may Send and Wake, and neither blocks. The other operations belong to one thread, the
/// reading one: it writes what Send could not, while it is in them.
class Channel {
public:
  explicit Channel(std::unique_ptr<Stream> stream);

  /// Sends encoded frames. They go out in order, and are never interleaved with others. When
  /// nothing waits before them and the stream is free, they are written on the caller's thread, and
  /// the reading thread is not disturbed; what the stream does not take at once, or a failure, is
  /// left to that thread, which is then woken.
  void Send(Bytes frames);

  /// Makes the current or the next Receive return soon.
  void Wake();

  /// The next frame; nothing at the deadline, or after a Wake, or a Send that left work to it.
  /// Throws Common::Error when the stream has ended, broken or turned out not to hold frames.
  std::optional<Frame> Receive(Deadline deadline);

  /// See FrameDecoder::TakeRepliesInPieces. A piece lasts until the next Receive.
  void TakeRepliesInPieces() { Decoder.TakeRepliesInPieces(); }

  /// Writes what is queued, but reads nothing, until the deadline, a Send or a Wake.
  void WaitWithoutReading(Deadline deadline);

  /// Writes what is queued. Returns false if some is left at the deadline.
  bool Flush(Deadline deadline);

  /// When the peer last sent bytes, or made room for more of ours.
  Clock::time_point GetLastSignOfLife() const { return LastSignOfLife; }

private:
  bool WriteAtOnce(Bytes& frames);
  short WriteQueued();
  bool TakeNextToWrite();
  short ReadMore();
  bool Wait(short events, Deadline deadline);

  const std::unique_ptr<Stream> Transport;
  const Common::Descriptor WakeEvent;

  /// Held while the stream is read or written, and over what is being written; never while waiting.
  std::mutex StreamMutex;
  std::mutex QueueMutex;
  std::deque<Bytes> Queue;

  Bytes Writing;
  ByteView Unwritten;
  bool WriteWasBlocked = false;

  Bytes ReadBuffer;
  ByteView Undecoded;
  FrameDecoder Decoder;
  Clock::time_point LastSignOfLife = Clock::now();
};

}  // namespace Ipc
