/*
 * Starts a fake service on a local socket or a TLS port and connects to it. For the socket,
 * HALVANE_SOCKET leads clients to it and Host stays "localhost". For TLS, Host becomes the
 * loopback address with the port that ListenOnTls returned.
 */
#include "tests/support/reachable_service/reachable_service.h"

#include <filesystem>

#include "base/common/configuration_folders.h"

namespace Testing {

std::ostream& operator<<(std::ostream& out, Transport transport) {
  return out << (transport == Transport::Socket ? "Socket" : "Tls");
}

ReachableService::ReachableService(Transport transport) {
  if (transport == Transport::Socket) {
    SocketVariable.emplace("HALVANE_SOCKET", Folder / "socket");
    ListenOnSocket(Folder / "socket");
    return;
  }
  const std::uint16_t port = ListenOnTls();
  Host = "127.0.0.1:" + std::to_string(port);
  // The port may have been that of an earlier test's service, which had another certificate.
  std::filesystem::remove(Common::GetUserConfigurationFolder() + "/hash_cache/127.0.0.1_" +
                          std::to_string(port));
}

ReachableService::~ReachableService() {
  // Stops the service while the folder and the variable still exist, since members are destroyed
  // after this body and the base class after them.
  Stop();
}

std::shared_ptr<Binding::AccessPoint> ReachableService::Connect(
    std::uint32_t serviceId, const Binding::StatusHandlerPtr& handler) const {
  Common::Error failure;
  auto accessPoint = Binding::ConnectToService(serviceId, {.Host = Host}, handler, &failure);
  failure.ThrowIfFailed();
  return accessPoint;
}

}  // namespace Testing
