#include "framework/options/location_option.h"

#include <algorithm>

#include "base/common/format.h"
#include "base/common/safe_assert.h"
#include "base/common/trace.h"
#include "files/uri/online_uri.h"
#include "files/uri/uri_utility.h"
#include "framework/host_api/environment_options.h"
#include "framework/options/hsz_location.h"
#include "framework/options/location_kind.h"
#include "framework/utils/execute_request.h"
#include "framework/utils/parameter_errors.h"
#include "framework/utils/secret_arguments.h"
#include "interfaces/file.h"
#include "messages/options.h"

namespace CommandLine {
namespace {

using LocationManagement::LocationKind;

constexpr std::u16string_view OnlineMarker = u"online://";

bool IsAsciiLetter(char16_t unit) {
  return (unit >= u'a' && unit <= u'z') || (unit >= u'A' && unit <= u'Z');
}

bool IsSchemeUnit(char16_t unit) {
  return IsAsciiLetter(unit) || (unit >= u'0' && unit <= u'9') || unit == u'+' || unit == u'-' ||
         unit == u'.';
}

/// A path from the root of a file system, a drive or a share, or an address with a scheme. A
/// drive letter followed by a slash counts as a scheme of one letter.
bool IsAbsolutePath(std::u16string_view path) {
  if (path.starts_with(u'/') || path.starts_with(u"\\\\"))
    return true;
  const std::size_t colon = path.find(u':');
  if (colon == 0 || colon == path.npos || colon + 1 == path.size())
    return false;
  const bool isDrive = colon == 1 && path[2] == u'\\';
  const std::u16string_view scheme = path.substr(0, colon);
  return IsAsciiLetter(scheme.front()) && std::ranges::all_of(scheme, IsSchemeUnit) &&
         (isDrive || path[colon + 1] == u'/');
}

std::u16string MakeOnlineUri(const std::u16string& userName) {
  const std::u16string provider(Messages::GetText(Msg::OnlineProviderName));
  SAFE_ASSERT(!provider.empty() && "Provider shouldn't be empty!");
  return OnlineUri::AddAccount(OnlineUri::MakeStorageUri({provider}), {.AccountName = userName});
}

std::u16string NormalizeUri(RemoteAccess& target, const std::u16string& uri) {
  std::u16string normalized;
  Call(target, FileManagement::FileManager::MakeNormalizeUriRequest(uri, normalized));
  return normalized;
}

}  // namespace

std::u16string LocationOption::GetUri(RemoteAccess* target) const {
  return GetLocation(target).value_or(u"");
}

AccessManagement::Logon LocationOption::GetLogon() const {
  const Common::Credentials credentials = GetCredentials().value_or(Common::Credentials{});
  return {credentials.UserName, credentials.Password};
}

CommonLocationOption::CommonLocationOption(std::string_view name, const OptionSource& source)
  : Written(name), ResolveOnline(source.GetEnvironmentOptions().GetCreationFlag()) {}

LocationKind CommonLocationOption::GetKind() const {
  if (!IsGiven())
    return LocationKind::UNKNOWN_LOCATION;
  const std::u16string& text = Written.GetOption().Value().Typed();
  if (text == OnlineMarker)
    return LocationKind::ONLINE_LOCATION;
  const LocationKind kind = LocationManagement::AnalyzeScheme(text);
  if (kind == LocationKind::UNKNOWN_LOCATION)
    Common::Trace(Common::TraceLevel::Debug,
                  Common::Format(u"Failed to deduce kind for uri '{0}'", ShownValue()));
  return kind;
}

std::u16string CommonLocationOption::ShownValue() const {
  return Shown().GetText();
}

std::optional<Common::Credentials> CommonLocationOption::GetCredentials() const {
  const std::optional<Common::Credentials>& written = Written.GetCredentials();
  if (written && Common::NamesSecureZone(Written.GetOption().Value().Typed()))
    return Common::Credentials{.UserName = {}, .Password = written->UserName};
  return written;
}

std::optional<std::u16string> CommonLocationOption::Resolve(RemoteAccess* target) const {
  std::optional<std::u16string> text = Written.GetOption().TypedOptional();
  if (text != OnlineMarker)
    return text;
  if (const std::u16string userName = GetLogon().UserName; !userName.empty())
    return MakeOnlineUri(userName);
  if (!ResolveOnline)
    return u"";
  return target ? NormalizeUri(*target, MakeOnlineUri({})) : MakeOnlineUri({});
}

LocationKind HszLocationOption::GetKind() const {
  return LocationKind::HSZ_LOCATION;
}

std::optional<std::u16string> HszLocationOption::Resolve(RemoteAccess*) const {
  return MakeHszLocationUri().ToString();
}

void RequireAbsolutePath(const CommonLocationOption& option, Common::ErrorLocation where) {
  if (const std::u16string path = option.GetUri(); option.IsGiven() && !IsAbsolutePath(path)) {
    throw Common::Error(Code::InvalidValue,
                        Format(Msg::PathNotAbsolute, option.Shown(), option.GetName()), where);
  }
}

void RequireAbsolutePaths(const TextListOption& option, Common::ErrorLocation where) {
  if (!option.IsGiven())
    return;
  const std::vector<Common::TypedText>& paths = option.Value();
  for (std::size_t index = 0; index < paths.size(); ++index) {
    if (!IsAbsolutePath(paths[index].Typed()))
      throw Common::Error(Code::InvalidValue,
                          Format(Msg::PathNotAbsolute, option.ShownAt(index), option.GetName()),
                          where);
  }
}

void RequireNonEmpty(const CommonLocationOption& option, Common::ErrorCode code,
                     Common::ErrorLocation where) {
  if (option.GetUri().empty())
    throw MakeMissingParameterError(option.GetName(), code, where);
}

}  // namespace CommandLine
