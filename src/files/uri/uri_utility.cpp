#include "files/uri/uri_utility.h"

#include "base/common/error.h"
#include "base/common/safe_assert.h"
#include "files/uri/uri.h"

namespace Common {
namespace {

constexpr std::u16string_view VeltScheme = u"velt";
constexpr std::u16string_view HvfsScheme = u"hvfs";
constexpr std::u16string_view SecureZonePath = u"/hsz";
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
  return GetLocationKind(parts) == SecureZonePath;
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
