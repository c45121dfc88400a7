/*
 * Puts a logon into a request as its "AccessToken" property, after Schema::ToUnit has turned it
 * into a unit as LogonType describes.
 */
#include "remoting/dml/access_token.h"

#include <array>

#include "data/schema/tables.h"

namespace Dml::Client {
namespace {

constexpr std::string_view LogonName = "AccessManagement::Logon";
constexpr auto LogonTraits = Serialization::MakeMetaInfo<[] {
  return std::array{
      Serialization::MetaInfoText{"Is", Serialization::MetaInfoTrait::StringValue, LogonName}};
}>();
// LogonName is used both here and as the value of the "Is" trait, so the two names cannot drift
// apart.
constexpr Schema::ExternType LogonType{Schema::Of<AccessManagement::Logon>, LogonName, 1,
                                       LogonTraits};

}  // namespace

void SetAccessToken(Por::Unit& request, const AccessManagement::Logon& token) {
  request.AddProperty("AccessToken", Schema::ToUnit(LogonType, &token));
}

Por::Unit CreateRequestWithAccessToken(Por::Unit request, const AccessManagement::Logon& token) {
  SetAccessToken(request, token);
  return request;
}

}  // namespace Dml::Client
