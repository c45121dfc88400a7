/*
 * Turns an endpoint or a socket path into a connected socket. DialRemote resolves the name and
 * tries the addresses in turn through Dial; DialLocal connects to a Unix socket and checks who
 * listens there. Both work against the caller's deadline and report failures by throwing.
 */
#include "remoting/connection/dial.h"

#include <array>
#include <cerrno>
#include <future>
#include <memory>
#include <thread>
#include <vector>

#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

#include "base/common/number_text.h"
#include "base/common/text_conversion.h"
#include "base/text_format/message_format.h"
#include "messages/ipc.h"
#include "requests/wire/errors.h"
#include "requests/wire/socket_stream.h"

namespace Ipc {
namespace {

using Common::Descriptor;

constexpr std::chrono::milliseconds BacklogRetryPause{5};

// Addresses owns the whole list through freeaddrinfo, so a pointer into it is good only while the
// Lookup or a copy of it lives.
struct Lookup {
  int Status = 0;
  std::shared_ptr<const addrinfo> Addresses;
};

Lookup LookUp(const Endpoint& endpoint, int flags) {
  addrinfo hints{};
  hints.ai_flags = flags | AI_NUMERICSERV;
  // Without a socket type, getaddrinfo would list an address once for each type.
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  const std::string port = std::to_string(endpoint.Port);
  if (const int status = getaddrinfo(endpoint.Name.c_str(), port.c_str(), &hints, &found))
    return {status, nullptr};
  return {0, {found, freeaddrinfo}};
}

Lookup Resolve(const Endpoint& endpoint, Deadline deadline) {
  if (Lookup numeric = LookUp(endpoint, AI_NUMERICHOST); numeric.Status == 0)
    return numeric;

  // The resolver can be neither limited nor interrupted, so one that is late is left behind.
  std::packaged_task<Lookup()> task([endpoint] { return LookUp(endpoint, 0); });
  // The task holds its own copy of the endpoint because a resolver left behind outlives this call.
  // The future of a packaged_task, unlike that of std::async, does not block when destroyed.
  std::future<Lookup> result = task.get_future();
  std::thread resolver(std::move(task));
  // Looked at often enough for an interrupt to end the wait too.
  constexpr std::chrono::milliseconds glance{50};
  for (;;) {
    const Deadline next = std::min(deadline, Clock::now() + glance);
    if (result.wait_until(next) != std::future_status::timeout)
      break;
    if (Clock::now() < deadline && !IsInterrupted())
      continue;
    // Destroying a std::thread that is still joinable would end the process, so it is detached
    // before either throw. An interrupt takes precedence over the timeout.
    resolver.detach();
    ThrowIfInterrupted();
    throw ConnectTimedOut();
  }
  resolver.join();
  return result.get();
}

Descriptor Dial(const addrinfo& address, Deadline deadline) {
  Descriptor socket = CreateSocket(address.ai_family);
  if (connect(socket.Get(), address.ai_addr, address.ai_addrlen) != 0 && errno != EINPROGRESS)
    throw SocketError(errno);
  if (!WaitUntilReady(socket.Get(), POLLOUT, deadline))
    throw ConnectTimedOut();
  // The socket becomes writable when the connect fails as well as when it succeeds; SO_ERROR tells
  // which.
  int outcome = 0;
  socklen_t size = sizeof outcome;
  if (getsockopt(socket.Get(), SOL_SOCKET, SO_ERROR, &outcome, &size) != 0)
    throw SocketError(errno);
  if (outcome != 0)
    throw SocketError(outcome);
  return socket;
}

void CheckListener(const Descriptor& socket) {
  ucred peer{};
  socklen_t size = sizeof peer;
  if (getsockopt(socket.Get(), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0)
    throw SocketError(errno);
  if (peer.uid != 0 && peer.uid != geteuid())
    throw Error(Code::UntrustedPeer,
                TextFormat::FormatMessage(Msg::IpcUntrustedPeer, Common::ToDecimalText(peer.uid)));
}

}  // namespace

Descriptor DialLocal(const std::string& path, Deadline deadline) {
  const sockaddr_un address = MakeUnixAddress(path);
  Descriptor socket = CreateSocket(AF_UNIX);
  while (connect(socket.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    // EAGAIN is a full backlog, which cannot be polled for.
    if (const int failure = errno; failure != EAGAIN) {
      const auto text =
          TextFormat::FormatMessage(Msg::IpcLocalSocketFailed, Common::Utf8ToUtf16(path));
      throw AddPosixError(Error(Code::LocalSocketFailed, text), failure);
    }
    // Checked after the attempt, so even a deadline already past allows one connect.
    if (Clock::now() >= deadline)
      throw ConnectTimedOut();
    ThrowIfInterrupted();
    std::this_thread::sleep_for(BacklogRetryPause);
  }
  // Done before the socket is handed out, so no caller sends anything to a listener that another
  // ordinary user runs.
  CheckListener(socket);
  return socket;
}

Descriptor DialRemote(const Endpoint& endpoint, Deadline deadline) {
  const Lookup lookup = Resolve(endpoint, deadline);
  if (lookup.Status != 0) {
    throw Error(Code::UnknownHost,
                TextFormat::FormatMessage(Msg::IpcUnknownHost,
                                          Common::Utf8ToUtf16(gai_strerror(lookup.Status))));
  }
  const addrinfo* address = lookup.Addresses.get();
  // The loop stops short of the last address, which gets all the time that remains. With 8 seconds
  // left and three addresses that never answer, the first gets 4, the second 2 and the last 2.
  for (; address->ai_next; address = address->ai_next) {
    try {
      // An address that swallows packets must leave time for those after it.
      const auto now = Clock::now();
      return Dial(*address, now + (deadline - now) / 2);
    } catch (const Error&) {
      // The last address gives the error.
    }
  }
  return Dial(*address, deadline);
}

std::string GetPeerAddress(const Descriptor& socket) {
  sockaddr_storage peer{};
  socklen_t size = sizeof peer;
  if (getpeername(socket.Get(), reinterpret_cast<sockaddr*>(&peer), &size) != 0)
    throw SocketError(errno);
  std::array<char, NI_MAXHOST> digits{};
  if (getnameinfo(reinterpret_cast<const sockaddr*>(&peer), size, digits.data(), digits.size(),
                  nullptr, 0, NI_NUMERICHOST) != 0)
    throw Error(Code::SocketFailed, Msg::IpcSocketFailed);
  return digits.data();
}

bool IsAddress(const std::string& name) {
  // The numeric flag keeps this from asking any name server; the port only completes the request.
  return LookUp({.Name = name, .Port = 1}, AI_NUMERICHOST).Status == 0;
}

}  // namespace Ipc
