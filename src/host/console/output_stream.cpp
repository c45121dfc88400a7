#include "host/console/output_stream.h"

#include <cerrno>

#include <poll.h>
#include <unistd.h>

namespace Host {
namespace {

constexpr std::size_t BufferSize = std::size_t{64} * 1024;

/// A descriptor that we share with another program may have been made non-blocking by it.
void AwaitRoom(int descriptor) {
  pollfd room{.fd = descriptor, .events = POLLOUT};
  poll(&room, 1, -1);
}

}  // namespace

OutputStream::OutputStream(int descriptor) : Descriptor(descriptor), Terminal(isatty(descriptor)) {}

void OutputStream::Write(std::string_view bytes) {
  Buffer.append(bytes);
  FlushIfDue();
}

void OutputStream::FlushIfDue() {
  if (Terminal || Buffer.size() >= BufferSize)
    Flush();
}

void OutputStream::Flush() {
  for (std::string_view rest = Buffer; !rest.empty() && Failure == 0;) {
    const ssize_t written = write(Descriptor, rest.data(), rest.size());
    if (written >= 0)
      rest.remove_prefix(written);
    else if (errno == EAGAIN)
      AwaitRoom(Descriptor);
    else if (errno != EINTR)
      Failure = errno;
  }
  Buffer.clear();
}

}  // namespace Host
