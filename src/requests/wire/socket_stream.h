#pragma once

#include <string>
#include <utility>

#include <sys/un.h>

#include "base/common/safe_close.h"
#include "requests/wire/stream.h"

namespace Ipc {

/// The bytes of a connected socket as they are.
class SocketStream final : public Stream {
public:
  explicit SocketStream(Common::Descriptor socket) : Socket(std::move(socket)) {}

  Transfer Read(std::span<std::uint8_t> buffer) override;
  Transfer Write(ByteView bytes) override;
  int GetDescriptor() const override { return Socket.Get(); }

private:
  Common::Descriptor Socket;
};

/// A new stream socket that does not block, is closed on exec and sends small writes at once.
Common::Descriptor CreateSocket(int family);

/// Throws when the path is too long for a socket address, rather than cut it.
sockaddr_un MakeUnixAddress(const std::string& path);

}  // namespace Ipc
