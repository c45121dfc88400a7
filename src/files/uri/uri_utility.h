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

bool IsTapeKind(const UriParts& parts);

// These never fail: a text that is empty or does not parse is of no kind. Paths are compared as
// written, in their case.

bool IsTapeLocation(std::u16string_view location);
bool IsRemovableLocation(std::u16string_view location);
bool IsOnlineLocation(std::u16string_view location);

/// Whether a location names the machine's secure zone: the one answer to "is this the zone" that
/// every command and every check asks, for the zone is one vault by each of its names. These are
/// a "velt" location (the scheme in any case) whose path is "/hsz" or "hsz" as written, whatever
/// else it holds ("velt:/hsz", "velt:///hsz", "velt:hsz", "velt:/hsz?x"), or, with nothing but a
/// path, whose path reads as the zone's once "." and ".." are resolved and empty segments left out
/// ("velt:hsz/", "velt:/./hsz"); each of these also wrapped as the query of "hvfs:/local", up to
/// 16 deep; and the zone's bare name "hsz", which the service takes for it, read as a relative
/// path ("hsz/", "./hsz", "file:hsz"; not "/hsz", a folder at the root). The path's letter case
/// counts: "velt:/HSZ" is another vault.
bool NamesSecureZone(std::u16string_view location);

}  // namespace Common
