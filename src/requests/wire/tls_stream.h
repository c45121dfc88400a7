#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "files/ssl/certificate_object.h"
#include "requests/wire/deadline.h"
#include "requests/wire/socket_stream.h"

struct ssl_st;
struct x509_st;

namespace Ipc {

/// Call this before making a static object whose threads may use TLS until it is destroyed. Else
/// OpenSSL, if it is first used later, shuts down at exit while they still run.
void KeepTlsUsableAtExit();

/// Opens the system's TLS library, which a start does not load, as the first stream would, and
/// fails as that would (Common::LibraryNotLoadedCode) where it cannot be opened: for a command that
/// is to reach machines over TLS only after it has asked a service of something.
void OpenTls();

/// While one lives, what the first handshake as a client needs before it meets its peer is made on
/// a thread of its own: OpenSSL's settings, and the client's first flight, with its key share. The
/// first client stream that shows no identity takes them up, and with them what making them threw:
/// a failure is seen only by a stream that needed that work, and as the stream would have seen it.
/// Later streams, and a stream that shows an identity, make their own first flight.
class TlsHeadStart {
public:
  /// `then` runs on that thread once the first flight is made, while the stream that takes it
  /// waits for its peer; nothing waits for it to end.
  explicit TlsHeadStart(std::function<void()> then = {});
  TlsHeadStart(const TlsHeadStart&) = delete;
  TlsHeadStart& operator=(const TlsHeadStart&) = delete;
  /// Waits for that thread to have made the first flight, and drops what no stream took.
  ~TlsHeadStart();
};

/// TLS 1.2 or later over a socket.
///
/// The handshake proves that the peer holds the key of its certificate, and nothing more: no
/// certificate authority is consulted. The owner judges GetPeerCertificate before it sends
/// anything.
class TlsStream final : public Stream {
public:
  enum class Role { Client, Server };

  /// Shakes hands, showing `identity`, which has its private key, unless that is null.
  /// A server asks for the client's certificate, but does not insist on one.
  TlsStream(Common::Descriptor socket, Role role, const Network::CertificateObject* identity,
            Deadline deadline);
  TlsStream(const TlsStream&) = delete;
  TlsStream& operator=(const TlsStream&) = delete;
  ~TlsStream() override;

  /// In DER form; empty when the peer showed none.
  Bytes GetPeerCertificate() const;
  /// The same, as the handshake has read it, for as long as the stream lives; null when the peer
  /// showed none.
  const x509_st* GetNativePeerCertificate() const;

  Transfer Read(std::span<std::uint8_t> buffer) override;
  Transfer Write(ByteView bytes) override;
  int GetDescriptor() const override { return Socket.GetDescriptor(); }

private:
  void SendAll(std::string_view bytes, Deadline deadline);
  void ShakeHands(Deadline deadline);
  Transfer Explain(int result);

  SocketStream Socket;
  std::unique_ptr<ssl_st, void (*)(ssl_st*)> Session;
};

}  // namespace Ipc
