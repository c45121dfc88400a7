/*
 * Wraps an eventfd counter that one thread rings and another polls, and adds the wait that sleeps
 * on it beside other descriptors.
 */
#include "host/activities/bell.h"

#include <algorithm>
#include <cerrno>
#include <vector>

#include <poll.h>
#include <sys/eventfd.h>

#include "base/common/error.h"
#include "host/error_codes.h"

namespace Host {
namespace {

Common::Error SystemError(Common::ErrorLocation where = Common::ErrorLocation::Here()) {
  // Copied first, since building the error may itself change errno.
  const int reason = errno;
  return Common::AddPosixError(Common::Error(Code::UnexpectedFailure, where), reason);
}

}  // namespace

Bell::Bell() : Counter(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
  if (!Counter)
    throw SystemError();
}

void Bell::Ring() const {
  eventfd_write(Counter.Get(), 1);
}

bool Bell::TakeRing() const {
  eventfd_t rings = 0;
  // The read resets the counter, so three rings give one true; at zero it fails at once, which
  // gives false.
  return eventfd_read(Counter.Get(), &rings) == 0;
}

int AwaitReadable(std::initializer_list<int> descriptors, int milliseconds) {
  std::vector<pollfd> sources;
  for (const int descriptor : descriptors)
    sources.push_back({.fd = descriptor, .events = POLLIN});
  int ready = 0;
  while ((ready = poll(sources.data(), sources.size(), milliseconds)) < 0) {
    if (errno != EINTR)
      throw SystemError();
  }
  // With {-1, 7}, poll leaves revents of the -1 at zero, so 7 is found.
  return ready == 0 ? -1 : std::ranges::find_if(sources, &pollfd::revents)->fd;
}

}  // namespace Host
