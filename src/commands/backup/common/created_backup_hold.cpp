#include "commands/backup/common/created_backup_hold.h"

#include <optional>

#include "base/common/address_password.h"
#include "base/common/format.h"
#include "base/common/wildcard.h"
#include "command_shared/sal/archive_info.h"
#include "domains/data_management/item_keys.h"
#include "framework/utils/error_codes.h"
#include "framework/utils/time_text.h"
#include "messages/backup_commands.h"
#include "requests/binding/answer_key.h"
#include "types/archive.h"

namespace CommandLine::BackupCommand {
namespace {

using Common::Error;
using Gtob::Dto::Stage;

/// What stands around a variable of an archive's name, which the service fills in.
constexpr char16_t VariableMark = u'%';
/// The pattern's marks, of the Unicode's private use: no archive's name has them.
constexpr char16_t AnyRun = u'\uE000';
constexpr char16_t AnyOne = u'\uE001';

/// The name as a pattern: each variable, from one mark to the next, stands for any text, and a
/// mark that none follows is itself.
std::u16string PatternOf(std::u16string_view name) {
  std::u16string pattern;
  for (std::size_t at = 0; at < name.size();) {
    const std::size_t open = name.find(VariableMark, at);
    const std::size_t close =
        open == std::u16string_view::npos ? open : name.find(VariableMark, open + 1);
    if (close == std::u16string_view::npos) {
      pattern += name.substr(at);
      break;
    }
    pattern += name.substr(at, open - at);
    pattern += AnyRun;
    at = close + 1;
  }
  return pattern;
}

bool HasVariable(std::u16string_view name) {
  return PatternOf(name).find(AnyRun) != std::u16string::npos;
}

/// The failure of a lookup that found no archive of the name: that vault has none.
bool IsNoSuchArchive(const Error& error) {
  return error.GetCode() == Code::CannotListArchives &&
         error.GetNested().GetCode() == Code::ArchiveNotFound;
}

/// The name of the archive that the service shows the backup in: that of its one parent that is
/// an archive. None, or several, leave nothing to hold it to.
std::optional<std::u16string> NameOfItsArchive(RemoteAccess& target, const Gtob::Gxt::Item& backup,
                                               const Por::SharedUnit& context) {
  std::optional<Gtob::Gxt::ItemKey> archive;
  for (const Gtob::Gxt::ItemKey& parent : backup.Parents) {
    if (parent.GetItemType() != DMS::ArchiveItemType)
      continue;
    if (archive)
      return std::nullopt;
    archive = parent;
  }
  if (!archive)
    return std::nullopt;
  std::optional<std::u16string> name;
  target.GetItemProvider()
      .ResolveItem(*archive, context,
                   [&name](Gtob::Gxt::Item item) {
                     name = std::move(item.PathElement);
                     return false;
                   })
      .ThrowIfFailed();
  return name;
}

/// Whether the backup lies within the archive of the name in the stage's vault, found as the
/// archives that users name are.
bool IsInArchive(RemoteAccess& target, const Stage& stage, const std::u16string& name,
                 std::u16string_view backupUri) {
  try {
    const std::u16string archive = RequestArchiveUri(
        target,
        {.LocationUri = stage.LocationUri, .Credentials = stage.LocationCredentials, .Name = name});
    return Binding::IsPathWithin(backupUri, archive);
  } catch (const Error& error) {
    if (IsNoSuchArchive(error))
      return false;
    throw;
  }
}

/// The archives named, for a refusal: "'daily' in '/srv/backups', ...".
std::u16string ListArchives(const Gtob::Dto::DataRoute& route) {
  std::u16string list;
  for (const Stage& stage : route.Stages) {
    if (!list.empty())
      list += u", ";
    list += Common::Format(Msg::ArchiveInVault, stage.ArchiveName,
                           Common::MaskAddressPassword(stage.LocationUri));
  }
  return list;
}

}  // namespace

void HoldCreatedBackup(RemoteAccess& target, const Gtob::Dto::DataRoute& route,
                       std::optional<std::int64_t> workBegan, const Gtob::Gxt::Item& backup,
                       const Por::SharedUnit& context) {
  const std::u16string uri = backup.ID.GetLocalID();
  const std::u16string masked = Common::MaskAddressPassword(uri);
  const std::int64_t made =
      ArchiveManagement::NewBackupRowView(backup.Attributes.get()).CreationTime().value_or(0);
  if (made <= 0)
    throw Error(Code::BackupNotMadeHere, Common::Format(Msg::BackupMadeAtNoTime, masked));
  // The service dates the backup and the activity by one clock, its own: ours does not enter.
  if (!workBegan || *workBegan <= 0)
    throw Error(Code::BackupNotMadeHere, Common::Format(Msg::BackupWorkBeganAtNoTime, masked));
  if (made < *workBegan) {
    throw Error(Code::BackupNotMadeHere,
                Common::Format(Msg::BackupMadeBefore, masked, Utils::FormatDateTime(made),
                               Utils::FormatDateTime(*workBegan)));
  }

  std::optional<std::u16string> shownIn;
  bool shownInAsked = false;
  for (const Stage& stage : route.Stages) {
    std::u16string name = stage.ArchiveName;
    if (HasVariable(stage.ArchiveName)) {
      if (!shownInAsked) {
        shownIn = NameOfItsArchive(target, backup, context);
        shownInAsked = true;
      }
      if (!shownIn ||
          !Common::WildcardMatch(*shownIn, PatternOf(stage.ArchiveName), AnyRun, AnyOne))
        continue;
      name = *shownIn;
    }
    if (IsInArchive(target, stage, name, uri))
      return;
  }
  throw Error(Code::BackupNotMadeHere,
              Common::Format(Msg::BackupOfAnotherArchive, masked, ListArchives(route)));
}

}  // namespace CommandLine::BackupCommand
