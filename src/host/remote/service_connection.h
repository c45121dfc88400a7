#pragma once

#include <memory>

#include "base/common/shown_value.h"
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
  /// For a connection made to an address that a management server gave, which no option gave.
  explicit ServiceConnection(std::shared_ptr<Binding::AccessPoint> accessPoint);

  std::uint32_t GetServiceId() const { return ServiceId; }
  /// The host as it was given.
  const std::u16string& GetAddress() const { return Address; }
  /// The same as every text shows it: as the line shows --host, or, for an address that a
  /// management server gave, as a connection's errors show a host (its logon as '*').
  const Common::ShownValue& GetShownAddress() const { return ShownAddress; }

  /// It tries only once, as a wrong password that is sent again and again may lock the account.
  const std::shared_ptr<Binding::AccessPoint>& GetAccessPoint();
  Dml::PostOffice& GetPostOffice();

private:
  std::uint32_t ServiceId;
  std::u16string Address;
  Common::ShownValue ShownAddress;
  Binding::ConnectionParameters Parameters;
  Common::Error Refusal;
  std::shared_ptr<Binding::AccessPoint> Connection;
  std::unique_ptr<Dml::PostOffice> Office;
};

}  // namespace Host
