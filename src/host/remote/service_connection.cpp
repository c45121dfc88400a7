#include "host/remote/service_connection.h"

#include "base/common/address_password.h"
#include "base/common/text_conversion.h"
#include "host/error_codes.h"
#include "messages/host.h"
#include "remoting/connect/connect.h"
#include "remoting/dml/client/remote_post_office.h"

namespace Host {
namespace {

using CommandLine::ServiceKind;

std::uint32_t ToServiceId(ServiceKind kind) {
  switch (kind) {
    case ServiceKind::ManagedMachine:
      return Binding::ServiceId::ManagedMachine;
    case ServiceKind::ManagementServer:
      return Binding::ServiceId::ManagementServer;
    case ServiceKind::StorageNode:
      return Binding::ServiceId::StorageNode;
    case ServiceKind::Unknown:
      break;
  }
  throw Common::Error(Code::UnknownService, Msg::UnknownService);
}

}  // namespace

ServiceConnection::ServiceConnection(ServiceKind kind,
                                     const CommandLine::ConnectionSettings& settings)
  : ServiceId(ToServiceId(kind)),
    Address(settings.Host),
    // Without --host, the host is this machine's, which nobody typed.
    ShownAddress(settings.ShownHost.empty() ? settings.Host : settings.ShownHost),
    Parameters{.Host = Common::Utf16ToUtf8(settings.Host),
               .UserName = settings.UserName,
               .Password = settings.Password,
               .RenewHashCache = settings.RenewHashCache,
               .ShownHost = settings.ShownHost} {}

ServiceConnection::ServiceConnection(std::shared_ptr<Binding::AccessPoint> accessPoint)
  : ServiceId(accessPoint->GetServiceId()),
    Address(accessPoint->GetConnectionDescription().Address),
    ShownAddress(Common::MaskHostLogon(Address)),
    Connection(std::move(accessPoint)) {}

const std::shared_ptr<Binding::AccessPoint>& ServiceConnection::GetAccessPoint() {
  if (!Connection && !Refusal)
    Connection = Binding::ConnectToService(ServiceId, Parameters, {}, &Refusal);
  Refusal.ThrowIfFailed();
  return Connection;
}

Dml::PostOffice& ServiceConnection::GetPostOffice() {
  if (!Office)
    Office = Dml::Client::CreateRemotePostOffice(GetAccessPoint());
  return *Office;
}

}  // namespace Host
