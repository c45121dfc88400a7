#include "host/console/output_stream.h"

#include <algorithm>
#include <cerrno>

#include <poll.h>
#include <sys/sendfile.h>
#include <unistd.h>

namespace Host {
namespace {

constexpr std::size_t BufferSize = std::size_t{64} * 1024;
/// The most that one call sends of a file: what the system sends at once anyway.
constexpr std::size_t MostSentAtOnce = std::size_t{1} << 30;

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

bool OutputStream::WriteFile(int file, std::uint64_t size) {
  Flush();
  off_t sent = 0;
  while (static_cast<std::uint64_t>(sent) < size && Failure == 0) {
    const std::uint64_t rest = size - static_cast<std::uint64_t>(sent);
    const ssize_t count =
        sendfile(Descriptor, file, &sent, std::min<std::uint64_t>(rest, MostSentAtOnce));
    if (count > 0)
      continue;
    // The file ends before the size it was said to hold: what is written falls short of it.
    if (count == 0) {
      Failure = EIO;
      break;
    }
    if (errno == EAGAIN)
      AwaitRoom(Descriptor);
    else if ((errno == EINVAL || errno == ENOSYS) && sent == 0)
      return false;
    else if (errno != EINTR)
      Failure = errno;
  }
  return true;
}

}  // namespace Host
