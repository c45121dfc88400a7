#include "command_shared/sal/backup_uri.h"

#include <algorithm>

#include "base/common/text_conversion.h"
#include "files/uri/archive_locator.h"
#include "framework/utils/error_codes.h"
#include "framework/utils/item_ids.h"
#include "framework/utils/string_utils.h"
#include "messages/sal.h"

namespace CommandLine {
namespace {

constexpr std::u16string_view LocatorPrefix = Common::ArchiveLocator::Prefix;
constexpr std::size_t BackupLocatorComponents = 4;

}  // namespace

std::optional<ArchiveBackupUri> SplitArchiveBackupUri(std::u16string_view uri) {
  const std::size_t mark = uri.rfind(u'#');
  if (mark == uri.npos || mark == 0 || !uri.substr(mark + 1).starts_with(LocatorPrefix))
    return std::nullopt;
  return ArchiveBackupUri{uri.substr(0, mark), uri.substr(mark + 1)};
}

std::u16string GetBackupLocatorComponent(std::u16string_view uri) {
  const auto parts = SplitArchiveBackupUri(uri);
  const Common::ArchiveLocator locator = Common::ParseArchiveLocator(parts ? parts->Backup : uri);
  return locator.ComponentCount() == BackupLocatorComponents ? locator.GetFourthComponent() : u"";
}

std::optional<std::string> ParseArchiveLocationUri(std::u16string_view text) {
  const std::size_t start = text.find(LocatorPrefix);
  if (start == text.npos)
    return std::nullopt;
  text.remove_prefix(start + LocatorPrefix.size());
  return Common::Utf16ToUtf8(Utils::SubstrBeforeAnyOf(text, u"/"));
}

std::u16string GetSliceURIBySliceID(std::u16string_view id, std::span<const std::u16string> uris) {
  if (uris.empty())
    throw Common::Error(Code::NoBackups, Msg::NoBackupsInArchive);
  if (id.empty())
    return uris.back();
  const auto found = std::ranges::find_if(uris, [&](const std::u16string& uri) {
    return IsSameItemId(GetBackupLocatorComponent(uri), id);
  });
  if (found == uris.end())
    throw Common::Error(Code::BackupNotFound, Msg::BackupIdNotFound);
  return *found;
}

}  // namespace CommandLine
