/*
 * Opens a connection in a fixed order: a stream is dialled and its peer's certificate judged, the
 * logon is sent and accepted, and then a Connection takes over the channel. One deadline spans
 * these steps, and OpenTrustedStream may move it before LogOn uses it. A failure on the way leaves
 * as ConnectFailed with its cause nested, except for a library that could not be loaded.
 */
#include "remoting/connection/open_connection.h"

#include <utility>

#include "base/common/library_on_demand.h"
#include "base/common/text_conversion.h"
#include "remoting/connection/certificate_strength.h"
#include "remoting/connection/dial.h"
#include "remoting/connection/hash_cache.h"
#include "requests/wire/errors.h"
#include "requests/wire/messages.h"
#include "requests/wire/tls_stream.h"

namespace Ipc {
namespace {

/// Moves `deadline` on by the time that the caller's own check took.
std::unique_ptr<Stream> OpenTrustedStream(const ConnectOptions& options, Deadline& deadline) {
  // A local socket returns here, so neither the pins nor CheckCertificate play a part for it.
  if (options.UsesLocalSocket())
    return std::make_unique<SocketStream>(DialLocal(GetLocalSocketPath(), deadline));

  const Endpoint endpoint = Endpoint::Parse(options.Host, options.ShownHost);
  Common::Descriptor socket = DialRemote(endpoint, deadline);
  const std::string address = GetPeerAddress(socket);
  auto stream = std::make_unique<TlsStream>(std::move(socket), TlsStream::Role::Client,
                                            options.Ticket.get(), deadline);
  const x509_st* shown = stream->GetNativePeerCertificate();
  if (!shown)
    throw ProtocolViolation();
  // Judged as the handshake has read it, rather than read once more from its bytes.
  RequireStrongCertificate(endpoint.Name, *shown);
  const Bytes certificate = stream->GetPeerCertificate();
  NewPins unpinned = CheckPins(endpoint, address, certificate, options.RenewHashCache);
  // The exchange leaves an empty set behind, so that CheckCertificate is not handed pins that are
  // remembered already.
  if (!options.PinOnlyOnceProven)
    std::exchange(unpinned, {}).Remember();
  if (options.CheckCertificate) {
    // With 12 seconds left and a check that takes 40, the new deadline lies 12 seconds after the
    // check returns.
    const Clock::duration left = deadline - Clock::now();
    options.CheckCertificate(certificate, unpinned);
    deadline = Clock::now() + left;
  }
  return stream;
}

Hello MakeHello(const ConnectOptions& options) {
  // A ticket leaves the user name and password out of the message, even where the options hold
  // them.
  if (options.Ticket)
    return {.ServiceId = options.ServiceId, .Identity = Hello::Proof::Ticket};
  return {
      .ServiceId = options.ServiceId, .UserName = options.UserName, .Password = options.Password};
}

void LogOn(Channel& channel, const Hello& hello, Deadline deadline) {
  channel.Send(EncodeFrame(FrameType::Hello, NoCall, EncodeHello(hello)));
  std::optional<Frame> answer;
  // Receive may come back without a frame before the deadline, so an empty answer alone is no
  // timeout.
  while (!(answer = channel.Receive(deadline))) {
    if (Clock::now() >= deadline)
      throw ConnectTimedOut();
  }
  if (answer->Type == FrameType::Failure)
    throw DecodeFailure(answer->Payload);
  if (answer->Type != FrameType::Accept || answer->Call != NoCall || !answer->Payload.empty())
    throw ProtocolViolation();
}

}  // namespace

bool ConnectOptions::UsesLocalSocket() const {
  return IsLocalHost(Host) && !Ticket;
}

std::unique_ptr<Connection> OpenConnection(const ConnectOptions& options) {
  try {
    Deadline deadline = Clock::now() + options.TimeLimit;
    auto channel = std::make_unique<Channel>(OpenTrustedStream(options, deadline));
    LogOn(*channel, MakeHello(options), deadline);
    return std::make_unique<Connection>(std::move(channel), Common::Utf8ToUtf16(options.Host),
                                        options.KeepAlive);
  } catch (const Common::Error& failure) {
    // A library that could not be loaded is the program's failure, not the host's: it is named as
    // it is, and no other way to the host is worth a try.
    if (failure.GetCode() == Common::LibraryNotLoadedCode)
      throw;
    throw NestCurrentException(ConnectFailed(options.Host, options.ShownHost));
  } catch (...) {
    throw NestCurrentException(ConnectFailed(options.Host, options.ShownHost));
  }
}

}  // namespace Ipc
