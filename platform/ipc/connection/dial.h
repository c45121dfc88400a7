#pragma once

#include <string>

#include "core/common/safe_close.h"
#include "platform/ipc/connection/endpoint.h"
#include "platform/ipc/wire/deadline.h"

namespace Ipc {

/// Connects to a Unix socket. Throws Code::UntrustedPeer unless root or this user listens on it.
Common::Descriptor DialLocal(const std::string& path, Deadline deadline);

/// Connects to the first address of the endpoint that answers. The deadline covers the lookup.
Common::Descriptor DialRemote(const Endpoint& endpoint, Deadline deadline);

}  // namespace Ipc
