#include "files/uri/uri_utility.h"

#include <vector>

#include "base/common/error.h"
#include "base/common/safe_assert.h"
#include "files/uri/uri.h"

namespace Common {
namespace {

constexpr std::u16string_view VeltScheme = u"velt";
constexpr std::u16string_view HvfsScheme = u"hvfs";
constexpr std::u16string_view SecureZonePath = u"/hsz";
/// The zone's path without its slash, which is also the bare name that the service takes for it.
constexpr std::u16string_view SecureZoneName = SecureZonePath.substr(1);
constexpr std::u16string_view FileScheme = u"file";
constexpr std::u16string_view TapePath = u"/tape";
constexpr std::u16string_view LocalPath = u"/local";
constexpr std::u16string_view RemovablePath = u"/removable";
constexpr std::u16string_view OnlinePath = u"/online";

/// Each level parses all the rest of the text again.
constexpr int MaxWrappings = 16;

UriParts PartsOrNothing(std::u16string_view location) {
  return location.empty() ? UriParts{} : SplitUri(location).value_or(UriParts{});
}

bool IsHvfsLocation(const UriParts& parts, std::u16string_view path) {
  return parts.Scheme == HvfsScheme && parts.Path == path;
}

/// Whether a path's segments, "." and ".." resolved and empty ones left out, are the zone's bare
/// name alone, as they are in "hsz", "hsz/", "/hsz" and "x/../hsz".
bool IsZonePath(std::u16string_view path) {
  std::vector<std::u16string_view> segments;
  for (std::size_t start = 0; start <= path.size();) {
    std::size_t end = start;
    while (end < path.size() && !Uri::IsSlash(path[end]))
      ++end;
    const std::u16string_view segment = path.substr(start, end - start);
    if (segment == u"..") {
      if (!segments.empty())
        segments.pop_back();
    } else if (!segment.empty() && segment != u".") {
      segments.push_back(segment);
    }
    start = end + 1;
  }
  return segments.size() == 1 && segments.front() == SecureZoneName;
}

bool NamesNothingBesidesItsPath(const UriParts& parts) {
  return parts.Host.empty() && parts.Port == UriParts::NoPort && parts.Query.empty() &&
         parts.Fragment.empty();
}

/// A relative path that is the zone's bare name. A file path has no escapes, so that its path is
/// as it was written.
bool IsZoneName(const UriParts& parts) {
  return parts.Scheme == FileScheme && NamesNothingBesidesItsPath(parts) && !parts.Path.empty() &&
         !Uri::IsSlash(parts.Path.front()) && IsZonePath(parts.Path);
}

/// A zone's location however its path is written: "velt:/hsz", "velt:hsz", and "velt:hsz/" or
/// "velt:/./hsz", whose path reads as theirs.
bool IsZoneLocation(const UriParts& parts) {
  return IsHszKind(parts) || (parts.Scheme == VeltScheme && NamesNothingBesidesItsPath(parts) &&
                              IsZonePath(parts.Path));
}

}  // namespace

std::optional<UriParts> SplitUri(std::u16string_view location) {
  SAFE_ASSERT(!location.empty());
  try {
    return Uri(location).GetParts();
  } catch (const Error&) {
    return std::nullopt;
  }
}

std::u16string_view GetLocationKind(const UriParts& parts) {
  return parts.Scheme == VeltScheme ? parts.Path : parts.Scheme;
}

bool IsHszKind(const UriParts& parts) {
  return parts.Scheme == VeltScheme &&
         (parts.Path == SecureZonePath || parts.Path == SecureZoneName);
}

bool IsTapeKind(const UriParts& parts) {
  return GetLocationKind(parts) == TapePath || IsHvfsLocation(parts, TapePath);
}

bool IsSecureZoneLocation(std::u16string_view location) {
  UriParts parts = PartsOrNothing(location);
  for (int level = 0; level < MaxWrappings && IsHvfsLocation(parts, LocalPath); ++level)
    parts = PartsOrNothing(parts.Query);
  return IsHszKind(parts);
}

bool NamesSecureZone(std::u16string_view vault) {
  UriParts parts = PartsOrNothing(vault);
  if (IsZoneName(parts))
    return true;
  for (int level = 0; level < MaxWrappings && IsHvfsLocation(parts, LocalPath); ++level)
    parts = PartsOrNothing(parts.Query);
  return IsZoneLocation(parts);
}

bool IsTapeLocation(std::u16string_view location) {
  return IsTapeKind(PartsOrNothing(location));
}

bool IsRemovableLocation(std::u16string_view location) {
  return IsHvfsLocation(PartsOrNothing(location), RemovablePath);
}

bool IsOnlineLocation(std::u16string_view location) {
  return IsHvfsLocation(PartsOrNothing(location), OnlinePath);
}

}  // namespace Common
