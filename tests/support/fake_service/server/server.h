#pragma once

#include <atomic>
#include <cstdint>
#include <stop_token>
#include <string>
#include <vector>

#include "base/common/safe_close.h"
#include "remoting/connection/worker_pool.h"
#include "tests/support/fake_service/server/backend.h"

namespace Fake {

/// Speaks the service's side of docs/wire.md on any number of listening sockets.
class Server {
public:
  explicit Server(Backend& backend) : Owner(backend) {}

  /// Closes every connection, cancels the calls and waits for their handlers.
  ~Server();

  /// The path must be free. It is removed again with the server.
  void ListenOnSocket(const std::string& path);

  /// Listens on 127.0.0.1 and returns the port. Port 0 takes a free one.
  std::uint16_t ListenOnTls(std::uint16_t port);

private:
  enum class Transport { Socket, Tls };

  void StartAccepting(Common::Descriptor listener, Transport transport);
  void Accept(const Common::Descriptor& listener, Transport transport);
  void Serve(Common::Descriptor socket, Transport transport, unsigned number);

  Backend& Owner;
  std::vector<std::string> SocketPaths;
  std::atomic<unsigned> Connections = 0;
  std::stop_source Stop;
  Ipc::WorkerPool Workers;
};

}  // namespace Fake
