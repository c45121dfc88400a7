#include "requests/wire/channel.h"

#include <cerrno>
#include <utility>

#include <sys/eventfd.h>

#include "messages/ipc.h"
#include "requests/wire/errors.h"

namespace Ipc {
namespace {

constexpr std::size_t ReadBufferSize = 64 << 10;

Common::Descriptor CreateEvent() {
  const int descriptor = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (descriptor < 0)
    throw SocketError(errno);
  return Common::Descriptor(descriptor);
}

}  // namespace

Channel::Channel(std::unique_ptr<Stream> stream)
  : Transport(std::move(stream)), WakeEvent(CreateEvent()), ReadBuffer(ReadBufferSize) {}

void Channel::Send(Bytes frames) {
  // Waking the reading thread to write costs a switch of threads at each end of a call. While it
  // waits, or another thread writes, the stream is free.
  if (std::unique_lock stream(StreamMutex, std::try_to_lock); stream.owns_lock()) {
    if (WriteAtOnce(frames))
      return;
  } else {
    const std::lock_guard lock(QueueMutex);
    Queue.push_back(std::move(frames));
  }
  Wake();
}

void Channel::Wake() {
  eventfd_write(WakeEvent.Get(), 1);
}

std::optional<Frame> Channel::Receive(Deadline deadline) {
  for (;;) {
    if (auto frame = Decoder.Feed(Undecoded))
      return frame;
    short events = 0;
    {
      const std::lock_guard stream(StreamMutex);
      // Reading comes first: the last words of a peer that has gone say more than a failed write.
      events = ReadMore();
      if (events != 0)
        events = static_cast<short>(events | WriteQueued());
    }
    if (events != 0 && !Wait(events, deadline))
      return std::nullopt;
  }
}

void Channel::WaitWithoutReading(Deadline deadline) {
  // The peer's silence is ours: what it has sent waits unread.
  LastSignOfLife = Clock::now();
  short events = 0;
  {
    const std::lock_guard stream(StreamMutex);
    events = WriteQueued();
  }
  pollfd descriptors[] = {
      {.fd = events != 0 ? Transport->GetDescriptor() : -1, .events = events, .revents = 0},
      {.fd = WakeEvent.Get(), .events = POLLIN, .revents = 0}};
  if (!WaitUntilReady(descriptors, deadline) || descriptors[1].revents == 0)
    return;
  eventfd_t count = 0;
  eventfd_read(WakeEvent.Get(), &count);
}

bool Channel::Flush(Deadline deadline) {
  for (;;) {
    short events = 0;
    {
      const std::lock_guard stream(StreamMutex);
      events = WriteQueued();
    }
    if (events == 0)
      return true;
    if (!WaitUntilReady(Transport->GetDescriptor(), events, deadline))
      return false;
  }
}

/// On the sending thread, with the stream held. Returns false when it leaves the frames, or the
/// rest of them, to the reading thread. A failure is left to it too: it reads first, and so tells
/// a peer that has gone by its last words.
bool Channel::WriteAtOnce(Bytes& frames) {
  {
    const std::lock_guard lock(QueueMutex);
    if (!Unwritten.empty() || !Queue.empty()) {
      Queue.push_back(std::move(frames));
      return false;
    }
  }
  std::size_t done = 0;
  try {
    while (done < frames.size()) {
      const Stream::Transfer written = Transport->Write(ByteView(frames).subspan(done));
      if (written.Count == 0) {
        WriteWasBlocked = written.WaitFor != 0;
        break;
      }
      done += written.Count;
    }
  } catch (const Common::Error&) {
    // The reading thread writes the same bytes again, and meets the failure itself.
  }
  if (done == frames.size())
    return true;
  Writing = std::move(frames);
  Unwritten = ByteView(Writing).subspan(done);
  return false;
}

/// With the stream held. Returns the events to wait for, or 0 when everything is written.
short Channel::WriteQueued() {
  while (!Unwritten.empty() || TakeNextToWrite()) {
    const Stream::Transfer written = Transport->Write(Unwritten);
    if (written.IsEndOfStream())
      throw Error(Code::ClosedByPeer, Msg::IpcClosedByPeer);
    if (written.Count == 0) {
      WriteWasBlocked = true;
      return written.WaitFor;
    }
    // The kernel takes bytes for a frozen peer too, until its buffer is full.
    if (std::exchange(WriteWasBlocked, false))
      LastSignOfLife = Clock::now();
    Unwritten = Unwritten.subspan(written.Count);
  }
  return 0;
}

bool Channel::TakeNextToWrite() {
  const std::lock_guard lock(QueueMutex);
  while (Unwritten.empty() && !Queue.empty()) {
    Writing = std::move(Queue.front());
    Queue.pop_front();
    Unwritten = Writing;
  }
  return !Unwritten.empty();
}

/// With the stream held. Returns the events to wait for, or 0 when bytes have come.
short Channel::ReadMore() {
  const Stream::Transfer read = Transport->Read(ReadBuffer);
  if (read.IsEndOfStream()) {
    throw Decoder.IsInsideFrame() ? Error(Code::FrameCut, Msg::IpcFrameCut)
                                  : Error(Code::ClosedByPeer, Msg::IpcClosedByPeer);
  }
  if (read.Count > 0)
    LastSignOfLife = Clock::now();
  Undecoded = ByteView(ReadBuffer).first(read.Count);
  return read.WaitFor;
}

/// Returns true when the stream is ready; false at the deadline or when woken.
bool Channel::Wait(short events, Deadline deadline) {
  pollfd descriptors[] = {{.fd = Transport->GetDescriptor(), .events = events, .revents = 0},
                          {.fd = WakeEvent.Get(), .events = POLLIN, .revents = 0}};
  if (!WaitUntilReady(descriptors, deadline))
    return false;
  if (descriptors[0].revents != 0)
    return true;
  eventfd_t count = 0;
  eventfd_read(WakeEvent.Get(), &count);
  return false;
}

}  // namespace Ipc
