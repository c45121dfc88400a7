/*
 * Accepts connections on Unix and loopback TLS sockets and runs a session for each. Every listener
 * gets an accept loop on a worker, and every accepted socket a task of its own, in which the TLS
 * handshake, if there is one, comes before the session. The loops, handshakes and sessions share
 * one stop source, which the destructor triggers.
 */
#include "tests/support/fake_service/server/server.h"

#include <cerrno>

#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "base/common/trace.h"
#include "requests/wire/errors.h"
#include "requests/wire/tls_stream.h"
#include "tests/support/fake_service/server/session.h"

namespace Fake {
namespace {

using Common::Descriptor;

// A template, so that `sizeof address` is the size of the concrete address type, which bind needs.
template <typename Address>
void Listen(const Descriptor& socket, const Address& address) {
  if (bind(socket.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      listen(socket.Get(), SOMAXCONN) != 0)
    throw Ipc::SocketError(errno);
}

std::unique_ptr<Ipc::TlsStream> ShakeHands(Descriptor socket, const Authority& authority,
                                           const std::stop_token& stop) {
  // The stream closes its descriptor when it fails, so the callback needs one of its own.
  const Descriptor copy(fcntl(socket.Get(), F_DUPFD_CLOEXEC, 0));
  // The handshake has no time limit, so this shutdown is what ends it when the server stops. It
  // acts on the connection itself, which both descriptors share.
  const std::stop_callback onStop(stop, [&] { shutdown(copy.Get(), SHUT_RDWR); });
  return std::make_unique<Ipc::TlsStream>(std::move(socket), Ipc::TlsStream::Role::Server,
                                          &authority.GetIdentity(), Ipc::Never);
}

}  // namespace

Server::~Server() {
  // Stop comes first, to wake the tasks. Workers, declared last, is then destroyed first, while
  // the members that its tasks use still exist.
  Stop.request_stop();
  for (const std::string& path : SocketPaths)
    unlink(path.c_str());
}

void Server::ListenOnSocket(const std::string& path) {
  Descriptor listener = Ipc::CreateSocket(AF_UNIX);
  Listen(listener, Ipc::MakeUnixAddress(path));
  // Noted only once Listen has succeeded, so that a path that was already taken is not unlinked.
  SocketPaths.push_back(path);
  StartAccepting(std::move(listener), Transport::Socket);
}

std::uint16_t Server::ListenOnTls(std::uint16_t port) {
  Descriptor listener = Ipc::CreateSocket(AF_INET);
  const int on = 1;
  setsockopt(listener.Get(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in address{
      .sin_family = AF_INET, .sin_port = htons(port), .sin_addr = {htonl(INADDR_LOOPBACK)}};
  Listen(listener, address);
  // With port 0 the system picks the port, so it is read back from the bound socket.
  socklen_t size = sizeof address;
  getsockname(listener.Get(), reinterpret_cast<sockaddr*>(&address), &size);
  StartAccepting(std::move(listener), Transport::Tls);
  return ntohs(address.sin_port);
}

void Server::StartAccepting(Descriptor listener, Transport transport) {
  Workers.Post([this, transport, owned = std::make_shared<Descriptor>(std::move(listener))] {
    Accept(*owned, transport);
  });
}

void Server::Accept(const Descriptor& listener, Transport transport) {
  // Shutting the listener down wakes the wait below, which has no time limit.
  const std::stop_callback onStop(Stop.get_token(), [&] { shutdown(listener.Get(), SHUT_RDWR); });
  while (Ipc::WaitUntilReady(listener.Get(), POLLIN, Ipc::Never) && !Stop.stop_requested()) {
    const int socket = accept4(listener.Get(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (socket < 0)
      continue;
    // The number is taken here, not in the task, so that connections count from 1 in the order
    // they were accepted.
    Workers.Post([this, socket, transport, number = ++Connections] {
      try {
        Serve(Descriptor(socket), transport, number);
      } catch (const Common::Error& error) {
        Common::TraceError(Common::TraceLevel::Debug, error);
      }
    });
  }
}

void Server::Serve(Descriptor socket, Transport transport, unsigned number) {
  std::unique_ptr<Ipc::Stream> stream;
  Ipc::Bytes certificate;
  if (transport == Transport::Tls) {
    auto tls = ShakeHands(std::move(socket), Owner.GetAuthority(), Stop.get_token());
    certificate = tls->GetPeerCertificate();
    stream = std::move(tls);
  } else {
    stream = std::make_unique<Ipc::SocketStream>(std::move(socket));
  }
  // Run may return after the first call, while another worker reads on; the session then lives by
  // the shared_ptr in that worker's task.
  std::make_shared<Session>(Owner, Workers, number, std::move(stream), std::move(certificate))
      ->Run(Stop.get_token());
}

}  // namespace Fake
