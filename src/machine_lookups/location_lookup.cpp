#include "machine_lookups/location_lookup.h"

#include "framework/utils/execute_request.h"
#include "interfaces/location.h"
#include "requests/access/unanswered.h"
#include "requests/binding/answer_key.h"

namespace CommandLine {

using namespace LocationManagement;
using AccessManagement::Logon;

Location FindLocation(RemoteAccess& target, const std::u16string& uri, const Logon& credentials) {
  constexpr bool TryToConnect = false;
  Location location;
  Call(target, LocationManager::MakeFindLocationRequest(uri, credentials, TryToConnect, location));
  return location;
}

Location FindLocationHolding(RemoteAccess& target, const std::u16string& file,
                             const Logon& credentials) {
  constexpr bool TryToConnect = false;
  Location location;
  auto request =
      LocationManager::MakeFindLocationRequest(file, credentials, TryToConnect, location);
  request->HoldItemsAs(Binding::KeyRelation::Holding);
  Call(target, std::move(request));
  return location;
}

std::u16string FindVaultUri(RemoteAccess& target, const std::u16string& uri,
                            const Logon& credentials) {
  if (uri.empty())
    return uri;
  std::u16string own = FindKnownVaultUri(target, uri, credentials);
  return own.empty() ? uri : own;
}

std::u16string FindKnownVaultUri(RemoteAccess& target, const std::u16string& uri,
                                 const Logon& credentials) {
  constexpr bool TryToConnect = true;
  Location location;
  Call(target, LocationManager::MakeFindLocationRequest(uri, credentials, TryToConnect, location));
  return NameOrFallback(location);
}

std::u16string FindLocationName(RemoteAccess& target, const std::u16string& file,
                                const Logon& credentials) {
  return FindLocationHolding(target, file, credentials).Settings.Name;
}

Location FindOrCreateLocation(RemoteAccess& target, const std::u16string& uri,
                              const Logon& credentials, bool tryToConnect) {
  Location location;
  const auto find = [&] {
    return LocationManager::MakeFindLocationRequest(uri, credentials, tryToConnect, location);
  };
  const Common::Error failure = ExecuteRequest(find(), target);
  if (!failure)
    return location;
  // The location may well exist; and one that the service contradicts itself about is no
  // location to register.
  if (Binding::IsUnanswered(failure) || Binding::IsContradictedAnswer(failure))
    throw failure;

  // Creating may fail because someone else has just done it, so the second lookup decides.
  const CreateLocationInputParameters storage{.Uri = uri, .StorageCredentials = credentials};
  CreateLocationOutputParameters created;
  (void)ExecuteRequest(LocationManager::MakeCreateLocationRequest(storage, created), target);
  Call(target, find());
  return location;
}

std::u16string NameOrFallback(const Location& location) {
  return location.LocationUri.empty() ? location.Settings.StorageUri : location.LocationUri;
}

}  // namespace CommandLine
