#pragma once

#include <memory>

#include "framework/host_api/environment_options.h"
#include "remoting/dml/post_office.h"
#include "requests/access/access_point.h"
#include "requests/access/connection_parameters.h"

namespace Host {

/// The way to one service, of which each part is made when it is first needed. Failures are thrown
/// as Common::Error.
class ServiceConnection {
public:
  /// Refuses an unknown kind of service at once.
  ServiceConnection(CommandLine::ServiceKind kind, const CommandLine::ConnectionSettings& settings);
  explicit ServiceConnection(std::shared_ptr<Binding::AccessPoint> accessPoint)
    : ServiceId(accessPoint->GetServiceId()),
      Address(accessPoint->GetConnectionDescription().Address),
      Connection(std::move(accessPoint)) {}

  std::uint32_t GetServiceId() const { return ServiceId; }
  /// The host as it was given.
  const std::u16string& GetAddress() const { return Address; }

  /// It tries only once, as a wrong password that is sent again and again may lock the account.
  const std::shared_ptr<Binding::AccessPoint>& GetAccessPoint();
  Dml::PostOffice& GetPostOffice();

private:
  std::uint32_t ServiceId;
  std::u16string Address;
  Binding::ConnectionParameters Parameters;
  Common::Error Refusal;
  std::shared_ptr<Binding::AccessPoint> Connection;
  std::unique_ptr<Dml::PostOffice> Office;
};

}  // namespace Host
