#pragma once

#include <string>

#include "framework/host_api/remote_access.h"
#include "types/location.h"

// The locations that a target's location service knows. The service's failure is thrown.
//
// The service's answer is held to the URI asked, before anything here reads it: a location
// answers a URI that is its own or its storage's, compared as paths, as every reader of a vault's
// address reads it (Binding::IsSamePath: a host in any letter case, the path's in its own). One of
// another URI is a contradiction of the service
// (Binding::Code::AnswerOfAnotherKey), which names both and is thrown as it is.

namespace CommandLine {

/// What the service has on record for the location of the URI; it does not connect to the
/// location for that.
LocationManagement::Location FindLocation(RemoteAccess& target, const std::u16string& uri,
                                          const AccessManagement::Logon& credentials);

/// The same for the location that holds `file`, or is it: the location's URI, or its storage's,
/// is that of the file, or of a folder above it.
LocationManagement::Location FindLocationHolding(RemoteAccess& target, const std::u16string& file,
                                                 const AccessManagement::Logon& credentials);

/// The URI by which the service names the vault of `uri`, for the calls that find the vault's
/// archives and backups: the location's own URI that FindLocation answers (connecting to the
/// location), or else its storage's, the answer held to `uri` as a path, as above. So a vault
/// typed as `/srv/backups/` is the one that the service names `/srv/backups`. `uri` itself where
/// the service answers neither, and for an empty `uri`, for which nothing is asked.
std::u16string FindVaultUri(RemoteAccess& target, const std::u16string& uri,
                            const AccessManagement::Logon& credentials);

/// The same, but empty where the service answers neither URI, its way of saying that it knows
/// nothing of the location: for a command whose only target is the vault itself.
std::u16string FindKnownVaultUri(RemoteAccess& target, const std::u16string& uri,
                                 const AccessManagement::Logon& credentials);

/// The name of the location that holds `file`, as FindLocationHolding finds it.
std::u16string FindLocationName(RemoteAccess& target, const std::u16string& file,
                                const AccessManagement::Logon& credentials);

/// If the lookup fails, registers the location and looks again. Only the failure of that second
/// lookup is thrown, unless the first was unanswered or contradicted: then nothing is registered,
/// and that failure is thrown.
LocationManagement::Location FindOrCreateLocation(RemoteAccess& target, const std::u16string& uri,
                                                  const AccessManagement::Logon& credentials,
                                                  bool tryToConnect);

/// The location's own URI, or else that of its storage.
std::u16string NameOrFallback(const LocationManagement::Location& location);

}  // namespace CommandLine
