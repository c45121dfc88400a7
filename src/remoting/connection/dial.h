#pragma once

#include <string>

#include "base/common/safe_close.h"
#include "remoting/connection/endpoint.h"
#include "requests/wire/deadline.h"

namespace Ipc {

/// Connects to a Unix socket. Throws Code::UntrustedPeer unless root or this user listens on it.
Common::Descriptor DialLocal(const std::string& path, Deadline deadline);

/// Connects to the first address of the endpoint that answers. The deadline covers the lookup.
Common::Descriptor DialRemote(const Endpoint& endpoint, Deadline deadline);

/// The address that a connected socket reaches, as digits in their usual form, without brackets
/// or port: "127.0.0.1" for a host typed as "127.1" or "localhost". Throws Code::SocketFailed.
std::string GetPeerAddress(const Common::Descriptor& socket);

/// Whether the name is an address, in any of the forms that the lookup reads as one, such as
/// "127.1", rather than a name to look up.
bool IsAddress(const std::string& name);

}  // namespace Ipc
