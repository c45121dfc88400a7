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

/// The segments of a path between its separators, each decoded by itself when `decode` says so.
/// Fails where an escape gives no text.
std::vector<std::u16string> SegmentsOf(std::u16string_view path, bool decode) {
  std::vector<std::u16string> segments;
  for (std::size_t start = 0; start <= path.size();) {
    std::size_t end = start;
    while (end < path.size() && !Uri::IsSlash(path[end]))
      ++end;
    const std::u16string_view segment = path.substr(start, end - start);
    segments.push_back(decode ? Uri::DecodeText(segment) : std::u16string(segment));
    start = end + 1;
  }
  return segments;
}

/// Whether the segments, "." and ".." resolved and empty ones left out, are the zone's bare name
/// alone, as those of "hsz", "hsz/", "/hsz" and "x/../hsz" are.
bool AreZoneSegments(const std::vector<std::u16string>& segments) {
  std::vector<std::u16string_view> resolved;
  for (const std::u16string& segment : segments) {
    if (segment == u"..") {
      if (!resolved.empty())
        resolved.pop_back();
    } else if (!segment.empty() && segment != u".") {
      resolved.push_back(segment);
    }
  }
  return resolved.size() == 1 && resolved.front() == SecureZoneName;
}

bool NamesNothingBesidesItsPath(const UriParts& parts) {
  return parts.Host.empty() && parts.Port == UriParts::NoPort && parts.Query.empty() &&
         parts.Fragment.empty();
}

/// A relative path that is the zone's bare name. A file path has no escapes, so that its path is
/// as it was written.
bool IsZoneName(const UriParts& parts) {
  return parts.Scheme == FileScheme && NamesNothingBesidesItsPath(parts) && !parts.Path.empty() &&
         !Uri::IsSlash(parts.Path.front()) && AreZoneSegments(SegmentsOf(parts.Path, false));
}

/// A zone's location whose path reads as the zone's, as every vault's path is read: split at its
/// separators as written, so that an escaped one ("%2F") separates nothing, and each segment
/// decoded by itself ("velt:hsz/", "velt:/./hsz").
bool IsZoneUri(std::u16string_view location) {
  try {
    const Uri uri(location);
    return uri.GetScheme() == VeltScheme && NamesNothingBesidesItsPath(uri.GetParts()) &&
           AreZoneSegments(SegmentsOf(uri.GetWrittenPath(), true));
  } catch (const Error&) {
    return false;
  }
}

bool IsHszKind(const UriParts& parts) {
  return parts.Scheme == VeltScheme &&
         (parts.Path == SecureZonePath || parts.Path == SecureZoneName);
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

bool IsTapeKind(const UriParts& parts) {
  return GetLocationKind(parts) == TapePath || IsHvfsLocation(parts, TapePath);
}

bool NamesSecureZone(std::u16string_view vault) {
  UriParts parts = PartsOrNothing(vault);
  if (IsZoneName(parts))
    return true;
  std::u16string location(vault);
  for (int level = 0; level < MaxWrappings && IsHvfsLocation(parts, LocalPath); ++level) {
    location = parts.Query;
    parts = PartsOrNothing(location);
  }
  return IsHszKind(parts) || (!location.empty() && IsZoneUri(location));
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
