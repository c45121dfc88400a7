#include "host/remote/service_access.h"

#include "data/por/constraints.h"
#include "host/error_codes.h"
#include "messages/host.h"
#include "types/user.h"

namespace Host {
namespace {

Common::Guid ReadOwnerId(Dml::PostOffice& office) {
  Por::Unit pattern = Por::MakePattern(Core::UserRow::TypeName());
  pattern[Core::UserRow::CurrentKey()].MatchTraitPattern(Por::MakeEqualValueConstraint(true));
  const auto users = Dml::ReadWholeView(office, Dml::MakeViewSpec(std::move(pattern)));

  const auto id = users.size() == 1
                      ? Core::UserRowView(*users[0]).ProfileID().value_or(Common::Guid())
                      : Common::Guid();
  if (id.IsNull())
    throw Common::Error(Code::OwnerNotKnown, Msg::OwnerNotKnown);
  return id;
}

}  // namespace

bool ServiceAccess::IsCentralizedTarget() const {
  return Service.GetServiceId() == Binding::ServiceId::ManagementServer;
}

bool ServiceAccess::AcceptsCentralizedVaults() const {
  return IsCentralizedTarget() || Service.GetServiceId() == Binding::ServiceId::StorageNode;
}

Common::Guid ServiceAccess::GetOwnerId() {
  if (!OwnerId)
    OwnerId = ReadOwnerId(Service.GetPostOffice());
  return *OwnerId;
}

Common::Error ServiceAccess::ReadReport(const Dml::ViewSpec& view, const RowReader& reader,
                                        Common::ErrorLocation caller) try {
  const Dml::ViewSpec whole = Dml::WithDefaultLimit(view, Dml::NoLimit);
  return Service.GetPostOffice().ReadStaticView(caller, whole, reader);
} catch (const Common::Error& error) {
  return error;
}

}  // namespace Host
