#include "framework/options/location_kind.h"

#include <algorithm>

#include "files/uri/uri.h"
#include "files/uri/uri_utility.h"

namespace LocationManagement {
namespace {

using enum LocationKind;

constexpr std::u16string_view TapePrefixes[] = {u"velt:/tape", u"velt:///tape", u"hvfs:/tape"};
constexpr std::u16string_view OwnSchemes[] = {u"velt", u"hvfs", u"arl"};

struct KindRule {
  /// See Common::GetLocationKind.
  std::u16string_view Key;
  /// Empty for any path.
  std::u16string_view Path;
  LocationKind Kind;
};

constexpr KindRule KindRules[] = {
    {u"bsp", {}, STORAGE_SERVER_LOCATION},
    {u"ftp", {}, FTP_LOCATION},
    {u"aftp", {}, FTP_LOCATION},
    {u"sftp", {}, SFTP_LOCATION},
    {u"smb", {}, NETWORK_SHARE_LOCATION},
    {u"nfs", {}, NFS_SHARE_LOCATION},
    {u"file", {}, LOCAL_FOLDER_LOCATION},
    {u"fd0", {}, REMOVABLE_DRIVE_LOCATION},
    {u"fd1", {}, REMOVABLE_DRIVE_LOCATION},
    {u"/tape", {}, TAPE_LOCATION},
    {u"/cd", {}, CD_LOCATION},
    {u"hvfs", u"/removable", REMOVABLE_DRIVE_LOCATION},
    {u"hvfs", u"/online", ONLINE_LOCATION},
    {u"hvfs", u"/ftp", FTP_LOCATION},
    {u"hvfs", u"/aftp", FTP_LOCATION},
    {u"hvfs", u"/sftp", SFTP_LOCATION},
    {u"hvfs", u"/smb", NETWORK_SHARE_LOCATION},
    {u"hvfs", u"/local", LOCAL_FOLDER_LOCATION},
};

}  // namespace

LocationKind AnalyzeScheme(std::u16string_view location) {
  if (location.empty())
    return LOCAL_FOLDER_LOCATION;
  // By each of its names, the bare one too, which would otherwise read as a folder.
  if (Common::NamesSecureZone(location))
    return HSZ_LOCATION;
  if (std::ranges::any_of(TapePrefixes, [&](auto prefix) { return location.starts_with(prefix); }))
    return TAPE_LOCATION;

  const Common::UriParts uri = Common::Uri(location).GetParts();
  const std::u16string_view key = Common::GetLocationKind(uri);
  if (key == u"file" && !uri.Host.empty())
    return NETWORK_SHARE_LOCATION;
  for (const KindRule& rule : KindRules) {
    if (rule.Key == key && (rule.Path.empty() || rule.Path == uri.Path))
      return rule.Kind;
  }
  return std::ranges::count(OwnSchemes, uri.Scheme) == 0 ? LOCAL_FOLDER_LOCATION : UNKNOWN_LOCATION;
}

}  // namespace LocationManagement
