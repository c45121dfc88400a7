/*
 * Opens a connection and carries requests over it. Jobs share the link and do their own sending,
 * while version queries and REST requests are sent as one frame each and block until the reply or
 * a failure has come. The certificate shown during connecting is kept, so that a connection
 * alongside can demand the same one.
 */
#include "remoting/client/remote_access_point.h"

#include <atomic>

#include "base/common/text_conversion.h"
#include "messages/ipc.h"
#include "remoting/client/remote_job.h"
#include "requests/wire/errors.h"
#include "requests/wire/messages.h"

namespace Ipc {
namespace {

// Shared by the whole process, and atomic because access points may be created on several threads
// at once. The first connection gets number 1.
constinit std::atomic<std::uint32_t> ConnectionCount = 0;

/// Connects, and keeps the certificate that the service shows.
std::unique_ptr<Connection> Open(const ConnectOptions& given, Bytes& shown) {
  ConnectOptions options = given;
  // This refers to `given`, which may be gone once the constructor has returned.
  options.CheckCertificate = [&given, &shown](const Bytes& certificate, const NewPins& unpinned) {
    // The caller's check goes first: if it throws, `shown` is left as it was.
    if (given.CheckCertificate)
      given.CheckCertificate(certificate, unpinned);
    shown = certificate;
  };
  return OpenConnection(options);
}

ConnectOptions WithoutCheck(ConnectOptions options) {
  options.CheckCertificate = nullptr;
  return options;
}

}  // namespace

// Members are initialized in the order of their declaration. `Certificate` has to come before
// `Link`, because `Open` writes to it while connecting; declared later, it would be written to
// before it was constructed. `Number` comes after `Link`, so a failed attempt uses up no number.
RemoteAccessPoint::RemoteAccessPoint(const ConnectOptions& options)
  : Options(WithoutCheck(options)),
    Link(Open(options, Certificate)),
    Number(++ConnectionCount),
    ServiceId(options.ServiceId),
    Description{.IsLocal = options.UsesLocalSocket(),
                .Address = Common::Utf8ToUtf16(options.Host)} {}

std::unique_ptr<Binding::Job> RemoteAccessPoint::CreateJob(Binding::RequestPtr request) {
  if (!request)
    throw Error(Code::NoRequest, Msg::IpcNoRequest);
  return std::make_unique<RemoteJob>(Link, std::move(request));
}

Binding::InterfaceVersion RemoteAccessPoint::GetInterfaceVersion(std::uint32_t componentId) {
  const auto query = std::make_shared<PendingCall>();
  Link->Begin(query, FrameType::VersionQuery, EncodeNumber(componentId));
  const CallResult result = query->Wait();
  result.Failure.ThrowIfFailed();
  const VersionRange versions = DecodeVersionRange(result.Reply);
  return {.Current = versions.Current, .Lowest = versions.Lowest};
}

Binding::RestResponse RemoteAccessPoint::SendRest(std::string_view method,
                                                  const Binding::RestRequest& request,
                                                  const Binding::RestFilePart* file) {
  RestMessage message{.Method = std::string(method), .Request = request};
  if (file)
    message.File = *file;
  const auto exchange = std::make_shared<PendingCall>();
  Link->Begin(exchange, FrameType::Rest, EncodeRest(message));
  const CallResult result = exchange->Wait();
  result.Failure.ThrowIfFailed();
  return DecodeRestResponse(result.Reply);
}

std::unique_ptr<Binding::AccessPoint> RemoteAccessPoint::ConnectAlongside() {
  // If this link has already failed, its own error is thrown and no second connection is tried.
  Link->GetFailure().ThrowIfFailed();
  ConnectOptions options = Options;
  // The hash cache has been consulted by this connection (a new pin is its caller's to keep), and
  // the certificate is held to be the one that it was shown.
  options.RenewHashCache = false;
  options.CheckCertificate = [shown = Certificate](const Bytes& certificate, const NewPins&) {
    // The whole certificate is compared, so one that the service has replaced since the first
    // connection is refused as well.
    if (certificate != shown)
      throw Error(Code::CertificateRejected, Msg::IpcCertificateRejected);
  };
  return std::make_unique<RemoteAccessPoint>(options);
}

}  // namespace Ipc
