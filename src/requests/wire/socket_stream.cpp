#include "requests/wire/socket_stream.h"

#include <cerrno>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>

#include "requests/wire/errors.h"

namespace Ipc {
namespace {

Stream::Transfer ToTransfer(ssize_t result, short waitFor) {
  if (result >= 0)
    return {.Count = static_cast<std::size_t>(result)};
  if (errno == EAGAIN || errno == EINTR)
    return {.WaitFor = waitFor};
  throw SocketError(errno);
}

}  // namespace

Stream::Transfer SocketStream::Read(std::span<std::uint8_t> buffer) {
  return ToTransfer(recv(Socket.Get(), buffer.data(), buffer.size(), MSG_DONTWAIT), POLLIN);
}

Stream::Transfer SocketStream::Write(ByteView bytes) {
  return ToTransfer(send(Socket.Get(), bytes.data(), bytes.size(), MSG_DONTWAIT | MSG_NOSIGNAL),
                    POLLOUT);
}

Common::Descriptor CreateSocket(int family) {
  const int descriptor = socket(family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (descriptor < 0)
    throw SocketError(errno);
  if (family != AF_UNIX) {
    const int on = 1;
    setsockopt(descriptor, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  }
  return Common::Descriptor(descriptor);
}

sockaddr_un MakeUnixAddress(const std::string& path) {
  sockaddr_un address{};
  if (path.size() >= sizeof address.sun_path)
    throw SocketError(ENAMETOOLONG);
  address.sun_family = AF_UNIX;
  path.copy(address.sun_path, path.size());
  return address;
}

}  // namespace Ipc
