#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Ipc {

/// Where a service listens for TLS.
struct Endpoint {
  std::string Name;  ///< a host name in lower case, or an address without brackets
  std::uint16_t Port = 0;

  /// Reads "name", "name:port", "[address]:port" or a bare IPv6 address; throws Code::InvalidHost.
  /// Without a port it is the one in HALVANE_PORT, else the services' usual one.
  /// The error quotes the host as `shown`, as the line shows it; where that is empty, as the host
  /// without a logon in front of it.
  static Endpoint Parse(std::string_view host, std::u16string_view shown = {});

  bool operator==(const Endpoint&) const = default;
};

/// True for "localhost" without a port, which stands for the Unix socket.
bool IsLocalHost(std::string_view host);

/// The path in HALVANE_SOCKET, else the services' usual one.
std::string GetLocalSocketPath();

}  // namespace Ipc
