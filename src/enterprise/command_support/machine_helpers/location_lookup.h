#pragma once

#include <string>

#include "enterprise/command_support/host_api/remote_access.h"
#include "types/location.h"

// The locations that a target's location service knows. The service's failure is thrown.

namespace CommandLine {

/// What the service has on record; it does not connect to the location for that.
LocationManagement::Location FindLocation(RemoteAccess& target, const std::u16string& uri,
                                          const AccessManagement::Logon& credentials);

std::u16string FindLocationName(RemoteAccess& target, const std::u16string& uri,
                                const AccessManagement::Logon& credentials);

/// If the lookup fails for any reason, registers the location and looks again. Only the failure of
/// that second lookup is thrown.
LocationManagement::Location FindOrCreateLocation(RemoteAccess& target, const std::u16string& uri,
                                                  const AccessManagement::Logon& credentials,
                                                  bool tryToConnect);

/// The location's own URI, or else that of its storage.
std::u16string NameOrFallback(const LocationManagement::Location& location);

}  // namespace CommandLine
