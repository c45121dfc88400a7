/*
 * Builds connect options from the caller's parameters and opens a `RemoteAccessPoint` with them,
 * in one of two ways: with a user name and password, or with a ticket looked up by service id.
 * Both share `MakeOptions`, which fills in all but the credentials and wraps the handler's
 * certificate check in a callback that throws on refusal. A missing ticket ends the secure way
 * before a connection is tried.
 */
#include "remoting/client/ipc_client.h"

#include "base/common/text_conversion.h"
#include "base/text_format/message_format.h"
#include "files/ssl/check_certificate_callback.h"
#include "messages/ipc.h"
#include "remoting/client/remote_access_point.h"
#include "requests/wire/errors.h"

namespace Ipc {
namespace {

using Binding::AccessPoint;
using Binding::ConnectionParameters;

ConnectOptions MakeOptions(std::uint32_t serviceId, const ConnectionParameters& parameters,
                           AccessPoint::StatusHandler* handler) {
  ConnectOptions options{.Host = parameters.Host,
                         .ServiceId = serviceId,
                         .RenewHashCache = parameters.RenewHashCache,
                         .PinOnlyOnceProven = parameters.PinOnlyOnceProven,
                         .ShownHost = parameters.ShownHost};
  // Zero means that the caller set no limit, and leaves `TimeLimit` as `ConnectOptions`
  // initializes it.
  if (parameters.Limit != 0)
    options.TimeLimit = std::chrono::milliseconds(parameters.Limit);
  // Without a handler, or when it offers no check, `CheckCertificate` stays unset.
  if (auto* check = handler ? handler->GetCertificateCheck() : nullptr) {
    const Network::ConnectionInfo peer{Common::Utf8ToUtf16(parameters.Host), serviceId};
    // The check is captured as a bare pointer, so it must live until connecting has ended;
    // `RemoteAccessPoint` leaves it out of the options that it keeps.
    options.CheckCertificate = [check, peer, deferred = parameters.PinOnlyOnceProven](
                                   const Bytes& certificate, const NewPins& unpinned) {
      Network::ConnectionInfo shown = peer;
      // Only with `PinOnlyOnceProven` does the check receive a means to remember the pins, which
      // holds its own copy of them.
      if (deferred)
        shown.RememberCertificate = [unpinned] { unpinned.Remember(); };
      if (!check->CheckCertificate(Network::CreateCertificateObject(certificate), shown))
        throw Error(Code::CertificateRejected, Msg::IpcCertificateRejected);
    };
  }
  return options;
}

}  // namespace

std::unique_ptr<AccessPoint> Ipc_Client_ConnectTo(std::uint32_t serviceId,
                                                  const ConnectionParameters& parameters,
                                                  AccessPoint::StatusHandler* handler) {
  ConnectOptions options = MakeOptions(serviceId, parameters, handler);
  options.UserName = parameters.UserName;
  options.Password = parameters.Password;
  return std::make_unique<RemoteAccessPoint>(options);
}

std::unique_ptr<AccessPoint> IPCClient_SecureConnectTo(std::uint32_t serviceId,
                                                       const ConnectionParameters& parameters,
                                                       AccessPoint::StatusHandler* handler) {
  const auto ticket = parameters.Certificates.find(serviceId);
  // An entry with a null ticket counts as none. The reason is nested, so that the outer error is a
  // failed connection here too.
  if (ticket == parameters.Certificates.end() || !ticket->second) {
    throw ConnectFailed(parameters.Host, parameters.ShownHost)
        .SetNested(Error(Code::NoTicket, TextFormat::FormatMessage(Msg::IpcNoTicket, serviceId)));
  }
  ConnectOptions options = MakeOptions(serviceId, parameters, handler);
  options.Ticket = ticket->second;
  return std::make_unique<RemoteAccessPoint>(options);
}

}  // namespace Ipc
