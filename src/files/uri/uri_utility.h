// Tells which kind of backup destination a location names.
#pragma once

#include <optional>
#include <string_view>

#include "files/uri/uri_parts.h"

namespace Common {

/// The location of a machine's secure zone, as the client writes it.
inline constexpr std::u16string_view SecureZoneLocation = u"velt:/hsz";

/// Empty when the text, which must not be empty, does not parse.
std::optional<UriParts> SplitUri(std::u16string_view location);

/// The path of a "velt" location, and the scheme of any other. A view into `parts`.
std::u16string_view GetLocationKind(const UriParts& parts);

/// A "velt" location whose path is the zone's, with or without its slash: "velt:/hsz", "velt:hsz".
bool IsHszKind(const UriParts& parts);
bool IsTapeKind(const UriParts& parts);

// These never fail: a text that is empty or does not parse is of no kind. Paths are compared as
// written, in their case.

/// Also true for an "hvfs:/local" location whose query is a secure-zone location, 16 deep.
bool IsSecureZoneLocation(std::u16string_view location);
bool IsTapeLocation(std::u16string_view location);
bool IsRemovableLocation(std::u16string_view location);
bool IsOnlineLocation(std::u16string_view location);

/// Whether the address of a vault names the machine's secure zone, which is one vault by each of
/// its names: a secure-zone location, also one whose path reads as the zone's once "." and ".."
/// are resolved and empty segments left out ("velt:hsz/", "velt:/./hsz", each wrapped as above), or
/// the zone's bare name "hsz", which the service takes for it, read as a relative path ("hsz/",
/// "./hsz", "file:hsz"; not "/hsz", a folder at the root).
bool NamesSecureZone(std::u16string_view vault);

}  // namespace Common
