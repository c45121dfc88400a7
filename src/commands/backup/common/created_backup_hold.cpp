#include "commands/backup/common/created_backup_hold.h"

#include <algorithm>
#include <iterator>

#include "base/common/address_password.h"
#include "base/common/format.h"
#include "base/common/wildcard.h"
#include "command_shared/sal/archive_info.h"
#include "domains/data_management/item_keys.h"
#include "domains/data_management/query_properties.h"
#include "framework/utils/error_codes.h"
#include "framework/utils/time_text.h"
#include "messages/backup_commands.h"
#include "remoting/dml/access_token.h"
#include "requests/binding/answer_key.h"
#include "types/archive.h"

namespace CommandLine::BackupCommand {
namespace {

using Common::Error;
using Gtob::Dto::Stage;
using Gtob::Gxt::Item;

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

/// The failure of a lookup that found no archive of the name: that vault has none.
bool IsNoSuchArchive(const Error& error) {
  return error.GetCode() == Code::CannotListArchives &&
         error.GetNested().GetCode() == Code::ArchiveNotFound;
}

/// The context of the stage: its own logon in that of the command.
Por::SharedUnit ContextOf(const Stage& stage, const Por::SharedUnit& context) {
  return Por::Share(Dml::Client::CreateRequestWithAccessToken(
      context ? Por::Unit(*context) : Por::Unit(Por::Composite()), stage.LocationCredentials));
}

/// The archives that the stage names in its vault, as the comment of the header says.
std::vector<Item> FindNamedArchives(RemoteAccess& target, const Stage& stage,
                                    const Por::SharedUnit& context) {
  const std::u16string pattern = PatternOf(stage.ArchiveName);
  if (pattern.find(AnyRun) == std::u16string::npos) {
    try {
      return {FindArchiveItem(target,
                              {.LocationUri = stage.LocationUri,
                               .Credentials = stage.LocationCredentials,
                               .Name = stage.ArchiveName},
                              context)};
    } catch (const Error& error) {
      if (IsNoSuchArchive(error))
        return {};
      throw;
    }
  }
  std::vector<Item> found;
  const Error failure = target.GetItemProvider().BrowseChildren(
      DMS::MakeVaultItemKey(stage.LocationUri), context, [&](Item child) {
        if (child.ID.GetItemType() == DMS::ArchiveItemType &&
            Common::WildcardMatch(child.PathElement, pattern, AnyRun, AnyOne))
          found.push_back(std::move(child));
        return false;
      });
  if (failure)
    throw MakeArchiveListError(failure, stage.ArchiveName, stage.LocationUri);
  return found;
}

std::u16string NameInVault(std::u16string_view archive, const Stage& stage) {
  return Common::Format(Msg::ArchiveInVault, archive,
                        Common::MaskAddressPassword(stage.LocationUri));
}

/// The archives named, for a refusal: "'daily' in '/srv/backups', ...".
std::u16string ListArchives(const Gtob::Dto::DataRoute& route) {
  std::u16string list;
  for (const Stage& stage : route.Stages) {
    if (!list.empty())
      list += u", ";
    list += NameInVault(stage.ArchiveName, stage);
  }
  return list;
}

}  // namespace

std::vector<EarlierBackup> ReadEarlierBackups(RemoteAccess& target,
                                              const Gtob::Dto::DataRoute& route,
                                              const Por::SharedUnit& context) {
  // What is marked as deleted is a backup that the archive holds all the same.
  const auto everything = [](const Por::SharedUnit& own) {
    Por::Unit all = *own;
    DMS::AddIncludeDeletedImmutableProperty(all, true);
    return Por::Share(std::move(all));
  };
  std::vector<EarlierBackup> earlier;
  for (const Stage& stage : route.Stages) {
    const Por::SharedUnit own = ContextOf(stage, context);
    // The password given is the one that the backup is to have: an archive that has none, or
    // another, may show its backups only without it, and the backup then ends as it will.
    const Por::SharedUnit bare = ContextOf(stage, nullptr);
    std::vector<Por::SharedUnit> ways{everything(own)};
    if (*own != *bare)
      ways.push_back(everything(bare));
    for (const Item& archive : FindNamedArchives(target, stage, own)) {
      const std::u16string name = NameInVault(archive.PathElement, stage);
      Error failure;
      for (const Por::SharedUnit& way : ways) {
        std::vector<EarlierBackup> held;
        failure = target.GetItemProvider().ReadChildren(archive.ID, way, [&](const Item& backup) {
          held.push_back({.Uri = backup.ID.GetLocalID(), .Archive = name});
          return false;
        });
        if (!failure) {
          std::ranges::move(held, std::back_inserter(earlier));
          break;
        }
      }
      if (failure)
        throw Error(Code::CannotListBackups,
                    Common::Format(Msg::EarlierBackupsNotRead,
                                   Common::MaskAddressPassword(archive.ID.GetLocalID())))
            .SetNested(failure);
    }
  }
  return earlier;
}

void HoldNamedBackups(RemoteAccess& target, const Gtob::Dto::DataRoute& route,
                      const std::vector<EarlierBackup>& earlier,
                      std::span<const std::u16string> uris, const Por::SharedUnit& context) {
  for (const std::u16string& uri : uris) {
    for (const EarlierBackup& backup : earlier) {
      if (Binding::IsSamePath(uri, backup.Uri))
        throw Error(Code::BackupNotMadeHere,
                    Common::Format(Msg::BackupHeldBefore, Common::MaskAddressPassword(uri),
                                   backup.Archive));
    }
  }
  if (uris.empty())
    return;
  std::vector<std::u16string> archives;
  for (const Stage& stage : route.Stages) {
    for (const Item& archive : FindNamedArchives(target, stage, ContextOf(stage, context))) {
      if (!archive.ID.GetLocalID().empty())
        archives.push_back(archive.ID.GetLocalID());
    }
  }
  for (const std::u16string& uri : uris) {
    if (std::ranges::none_of(archives, [&](const std::u16string& archive) {
          return Binding::IsPathWithin(uri, archive);
        }))
      throw Error(Code::BackupNotMadeHere,
                  Common::Format(Msg::BackupOfAnotherArchive, Common::MaskAddressPassword(uri),
                                 ListArchives(route)));
  }
}

void HoldMadeSince(std::optional<std::int64_t> workBegan, const Item& backup) {
  const std::u16string masked = Common::MaskAddressPassword(backup.ID.GetLocalID());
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
}

}  // namespace CommandLine::BackupCommand
