#include "platform/ipc/wire/channel.h"

#include <cerrno>
#include <utility>

#include <sys/eventfd.h>

#include "messages/ipc.h"
#include "platform/ipc/wire/errors.h"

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
  {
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
    // Reading comes first: the last words of a peer that has gone say more than a failed write.
    const short readEvents = ReadMore();
    if (readEvents == 0)
      continue;
    if (!Wait(static_cast<short>(readEvents | WriteQueued()), deadline))
      return std::nullopt;
  }
}

void Channel::WaitWithoutReading(Deadline deadline) {
  // The peer's silence is ours: what it has sent waits unread.
  LastSignOfLife = Clock::now();
  const short events = WriteQueued();
  pollfd descriptors[] = {
      {.fd = events != 0 ? Transport->GetDescriptor() : -1, .events = events, .revents = 0},
      {.fd = WakeEvent.Get(), .events = POLLIN, .revents = 0}};
  if (!WaitUntilReady(descriptors, deadline) || descriptors[1].revents == 0)
    return;
  eventfd_t count = 0;
  eventfd_read(WakeEvent.Get(), &count);
}

bool Channel::Flush(Deadline deadline) {
  while (const short events = WriteQueued()) {
    if (!WaitUntilReady(Transport->GetDescriptor(), events, deadline))
      return false;
  }
  return true;
}

/// Returns the events to wait for, or 0 when everything is written.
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

/// Returns the events to wait for, or 0 when bytes have come.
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
