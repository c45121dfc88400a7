#pragma once

#include <memory>

#include "remoting/connection/open_connection.h"
#include "requests/access/access_point.h"

namespace Ipc {

/// The access point of one real connection.
class RemoteAccessPoint final : public Binding::AccessPoint {
public:
  /// Connects, or throws Code::ConnectFailed.
  explicit RemoteAccessPoint(const ConnectOptions& options);

  std::unique_ptr<Binding::Job> CreateJob(std::unique_ptr<Binding::Request> request) override;
  std::uint32_t GetConnectionNumber() const override { return Number; }
  std::uint32_t GetServiceId() const override { return ServiceId; }
  Binding::ConnectionDescription GetConnectionDescription() const override { return Description; }
  Binding::InterfaceVersion GetInterfaceVersion(std::uint32_t componentId) override;
  Binding::RestResponse SendRest(std::string_view method, const Binding::RestRequest& request,
                                 const Binding::RestFilePart* file) override;
  std::unique_ptr<Binding::AccessPoint> ConnectAlongside() override;

private:
  /// How it connected, for a connection alongside: the caller's own check of the certificate is
  /// left out, as it may not outlive the connecting, and the certificate that was shown stands in.
  ConnectOptions Options;
  /// Of the service, when it was reached over TLS.
  Bytes Certificate;
  const std::shared_ptr<Connection> Link;
  const std::uint32_t Number;
  const std::uint32_t ServiceId;
  const Binding::ConnectionDescription Description;
};

}  // namespace Ipc
