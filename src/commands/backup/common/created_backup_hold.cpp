#include "commands/backup/common/created_backup_hold.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "base/common/address_password.h"
#include "base/common/format.h"
#include "base/common/number_text.h"
#include "base/common/safe_assert.h"
#include "base/common/text_conversion.h"
#include "base/common/wildcard.h"
#include "command_shared/sal/archive_info.h"
#include "domains/data_management/item_keys.h"
#include "domains/data_management/query_properties.h"
#include "files/file/unix/byte_spool.h"
#include "files/file/unix/unnamed_file.h"
#include "framework/utils/error_codes.h"
#include "framework/utils/item_ids.h"
#include "framework/utils/time_text.h"
#include "messages/backup_commands.h"
#include "remoting/dml/access_token.h"
#include "requests/binding/answer_key.h"
#include "requests/wire/errors.h"
#include "types/archive.h"

namespace CommandLine::BackupCommand {
namespace {

using Common::Error;
using Gtob::Dto::Stage;
using Gtob::Gxt::Item;

/// The archive's name among the location, the machine and the archive of its locator.
constexpr std::size_t ArchiveNameComponent = 2;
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

/// Whether the name holds a variable, which the service fills in: the archive that it names is
/// then not known before the work.
bool HasVariable(std::u16string_view name) {
  return PatternOf(name).find(AnyRun) != std::u16string::npos;
}

/// The vault as a message quotes it: as the line shows the stage's location, where the lookup
/// answered that place; else empty (ArchiveAddress::ShownLocation).
std::u16string ShownVault(const Stage& stage, const ShownStage& shown, std::u16string_view vault) {
  return Binding::IsSamePath(vault, stage.LocationUri) ? shown.Location : std::u16string();
}

/// The archives that the stage names in its vault, found by the vault's address `vault`, as the
/// comment of the header says.
std::vector<Item> FindNamedArchives(RemoteAccess& target, const Stage& stage,
                                    const ShownStage& shown, const std::u16string& vault,
                                    const Por::SharedUnit& context) {
  const std::u16string pattern = PatternOf(stage.ArchiveName);
  if (!HasVariable(stage.ArchiveName)) {
    try {
      return {FindArchiveItem(target,
                              {.LocationUri = vault,
                               .Credentials = stage.LocationCredentials,
                               .Name = stage.ArchiveName,
                               .ShownName = shown.Archive,
                               .ShownLocation = ShownVault(stage, shown, vault)},
                              context)};
    } catch (const Error& error) {
      if (IsNoSuchArchive(error))
        return {};
      throw;
    }
  }
  std::vector<Item> found;
  const Error failure = target.GetItemProvider().BrowseChildren(
      DMS::MakeVaultItemKey(vault), context, [&](Item child) {
        if (child.ID.GetItemType() == DMS::ArchiveItemType &&
            Common::WildcardMatch(child.PathElement, pattern, AnyRun, AnyOne))
          found.push_back(std::move(child));
        return false;
      });
  if (failure)
    throw MakeArchiveListError(
        failure, shown.Archive,
        ShowLocation({.LocationUri = vault, .ShownLocation = ShownVault(stage, shown, vault)}));
  return found;
}

std::u16string NameInVault(std::u16string_view archive, const ShownStage& shown) {
  return Common::Format(Msg::ArchiveInVault, archive, shown.Location);
}

/// The archives named, for a refusal: "'daily' in '/srv/backups', ...".
std::u16string ListArchives(std::span<const ShownStage> stages) {
  std::u16string list;
  for (const ShownStage& stage : stages) {
    if (!list.empty())
      list += u", ";
    list += NameInVault(stage.Archive, stage);
  }
  return list;
}

/// The archive's address, where it lies in the vault and names the archive by its own name (the
/// item's PathElement, which its locator holds as Common::WriteLocatorComponent writes it): one
/// that names another vault, another archive, or none, holds none of the backups made in this one.
std::optional<Common::ArchiveAddress> AddressInVault(
    const Item& archive, const std::optional<Common::VaultAddress>& vault) {
  std::optional<Common::ArchiveAddress> address =
      Common::ReadArchiveAddress(archive.ID.GetLocalID());
  if (!address || !vault || address->Vault != *vault ||
      address->Locator[ArchiveNameComponent] != archive.PathElement)
    return std::nullopt;
  return address;
}

/// Why AddressInVault reads nothing of the archive found in the stage's vault.
Error MisreadArchive(const Item& archive, const ShownStage& stage,
                     const std::optional<Common::VaultAddress>& vault) {
  const std::u16string& uri = archive.ID.GetLocalID();
  const std::optional<Common::ArchiveAddress> address = Common::ReadArchiveAddress(uri);
  if (address && vault && address->Vault == *vault)
    return Error(
        Code::ArchiveAnswerContradicted,
        Common::Format(Msg::ArchiveAddressNamesAnother, archive.PathElement, stage.Location,
                       Common::MaskAddressPassword(uri), address->Locator[ArchiveNameComponent]));
  return Error(Code::ArchiveAnswerContradicted,
               Common::Format(Msg::ArchiveOutsideVault, archive.PathElement, stage.Location,
                              Common::MaskAddressPassword(uri)));
}

/// What an earlier backup is kept as: its id, in the archive where it was found, written as that
/// archive's address and the id; or the whole of its address, read. An id is kept as every command
/// that takes a backup compares it (ItemIdKey): a GUID in either case, or in braces, is one id.
enum class Record : std::uint32_t { Id, Address };

struct RecordHead {
  Record Kind;
  /// The archive where it was found, among those read.
  std::uint32_t Archive;
  std::uint32_t Units;
};

/// A failure to keep the records, whose file lies in the folder of temporary files: the backup
/// has not been started, and the file's own error would name only a full disk there.
Error NotKept(const Error& failure) {
  return Error(Code::CannotListBackups,
               Common::Format(Msg::EarlierBackupsNotKept,
                              Common::Utf8ToUtf16(FileSystem::GetUserRuntimeFolder())))
      .SetNested(failure);
}

void Append(FileSystem::ByteSpool& spool, Record kind, std::uint32_t archive,
            std::u16string_view payload) {
  const RecordHead head{kind, archive, static_cast<std::uint32_t>(payload.size())};
  try {
    spool.AppendInPlace([&](std::string& out) {
      out.append(reinterpret_cast<const char*>(&head), sizeof head);
      out.append(reinterpret_cast<const char*>(payload.data()), payload.size() * sizeof(char16_t));
    });
  } catch (const Error& failure) {
    throw NotKept(failure);
  }
}

/// Each field after its length, so that no two addresses have one key.
void Put(std::u16string& key, std::u16string_view field) {
  constexpr unsigned UnitBits = 16;
  key += static_cast<char16_t>(field.size() >> UnitBits);
  key += static_cast<char16_t>(field.size());
  key += field;
}

std::u16string KeyOf(const Common::BackupAddress& address) {
  const Common::VaultAddress& vault = address.Archive.Vault;
  std::u16string key;
  Put(key, vault.Scheme);
  Put(key, vault.Host);
  Put(key, Common::ToDecimalText(vault.Port));
  Put(key, vault.Rooted ? u"/" : u"");
  Put(key, Common::ToDecimalText(vault.Path.size()));
  for (const std::u16string& segment : vault.Path)
    Put(key, segment);
  Put(key, vault.Query);
  Put(key, vault.Fragment);
  for (const std::u16string& component : address.Archive.Locator)
    Put(key, component);
  Put(key, ItemIdKey(address.Id));
  return key;
}

}  // namespace

struct EarlierBackups::Kept {
  /// An archive found, where its backups were read.
  struct Archive {
    Common::ArchiveAddress Address;
    /// For a refusal: "'daily' in '/srv/backups'".
    std::u16string Name;
  };
  std::vector<Archive> Archives;
  /// Records of RecordHead and the UTF-16 units of an id or of a whole address's key.
  FileSystem::ByteSpool Spool;
  bool Taken = false;
};

EarlierBackups::EarlierBackups() = default;
EarlierBackups::~EarlierBackups() = default;
EarlierBackups::EarlierBackups(EarlierBackups&&) noexcept = default;
EarlierBackups& EarlierBackups::operator=(EarlierBackups&&) noexcept = default;

EarlierBackups EarlierBackups::Read(RemoteAccess& target, const Gtob::Dto::DataRoute& route,
                                    const BackupOptions::Destinations& destinations,
                                    const Por::SharedUnit& context, const Warn& warn) {
  SAFE_ASSERT(destinations.Vaults.size() == route.Stages.size() &&
              destinations.Shown.size() == route.Stages.size() && "Each stage has its vault.");
  // What is marked as deleted is a backup that the archive holds all the same.
  const auto everything = [](const Por::SharedUnit& own) {
    Por::Unit all = *own;
    DMS::AddIncludeDeletedImmutableProperty(all, true);
    return Por::Share(std::move(all));
  };
  EarlierBackups earlier;
  earlier.Backups = std::make_unique<Kept>();
  Kept& kept = *earlier.Backups;
  std::size_t place = 0;
  for (const Stage& stage : route.Stages) {
    const ShownStage& shown = destinations.Shown[place];
    const std::u16string& vaultUri = destinations.Vaults[place++];
    const Por::SharedUnit own = ContextOf(stage, context);
    // The password given is the one that the backup is to have: an archive that has none, or
    // another, may show its backups only without it, and the backup then ends as it will.
    const Por::SharedUnit bare = ContextOf(stage, nullptr);
    std::vector<Por::SharedUnit> ways{everything(own)};
    if (*own != *bare)
      ways.push_back(everything(bare));
    const std::optional<Common::VaultAddress> vault = Common::ReadVaultAddress(vaultUri);
    for (const Item& archive : FindNamedArchives(target, stage, shown, vaultUri, own)) {
      const std::u16string& uri = archive.ID.GetLocalID();
      std::optional<Common::ArchiveAddress> address = AddressInVault(archive, vault);
      if (!address && !HasVariable(stage.ArchiveName))
        throw MisreadArchive(archive, shown, vault);
      // One archive among those that a variable may give says nothing of the others: it is left
      // out, and said so before anything is sent.
      if (!address) {
        warn(Error(Code::ArchiveAnswerContradicted,
                   Common::Format(Msg::ArchiveLeftOut, archive.PathElement, shown.Location,
                                  shown.Archive))
                 .SetNested(MisreadArchive(archive, shown, vault)));
        continue;
      }
      const auto index = static_cast<std::uint32_t>(kept.Archives.size());
      const Common::VaultAddress listedIn = address->Vault;
      kept.Archives.push_back({std::move(*address), NameInVault(archive.PathElement, shown)});
      const Common::BackupAddressReader reader(uri);
      // A backup that was shown is one that the archive held, also where the reading then fails
      // and is done again another way.
      const auto keep = [&](const Item& backup) {
        const std::u16string& backupUri = backup.ID.GetLocalID();
        if (const std::optional<std::u16string_view> id = reader.IdWithin(backupUri))
          Append(kept.Spool, Record::Id, index, ItemIdKey(*id));
        else if (const std::optional<Common::BackupAddress> read =
                     Common::ReadListedBackupAddress(backupUri, listedIn))
          Append(kept.Spool, Record::Address, index, KeyOf(*read));
        // An address that does not read is that of no backup that a result may name.
        return false;
      };
      Error failure;
      for (const Por::SharedUnit& way : ways) {
        failure = target.GetItemProvider().ReadChildren(archive.ID, way, keep);
        if (!failure)
          break;
      }
      if (failure && failure.Find(Ipc::Code::Interrupted))
        throw Error(Code::CannotListBackups,
                    Common::Format(Msg::InterruptedBeforeBackup, Common::MaskAddressPassword(uri)));
      if (failure)
        throw Error(Code::CannotListBackups,
                    Common::Format(Msg::EarlierBackupsNotRead, Common::MaskAddressPassword(uri)))
            .SetNested(failure);
    }
  }
  // What has gone to the file is known to be there before the plan is sent.
  try {
    kept.Spool.Settle();
  } catch (const Error& failure) {
    throw NotKept(failure);
  }
  return earlier;
}

std::vector<std::optional<std::u16string>> EarlierBackups::FindHolders(
    std::span<const Common::BackupAddress> addresses) {
  std::vector<std::optional<std::u16string>> holders(addresses.size());
  if (!Backups)
    return holders;
  SAFE_ASSERT(!Backups->Taken && "The earlier backups are read once.");
  Backups->Taken = true;
  const std::vector<Kept::Archive>& archives = Backups->Archives;
  std::vector<std::u16string> keys;
  std::vector<std::u16string> ids;
  // For each address, the archives found that it lies in.
  std::vector<std::vector<bool>> inArchive;
  for (const Common::BackupAddress& address : addresses) {
    keys.push_back(KeyOf(address));
    ids.push_back(ItemIdKey(address.Id));
    std::vector<bool>& in = inArchive.emplace_back();
    for (const Kept::Archive& archive : archives)
      in.push_back(archive.Address == address.Archive);
  }
  const auto match = [&](Record kind, std::uint32_t archive, std::u16string_view payload) {
    for (std::size_t at = 0; at < addresses.size(); ++at) {
      const bool held =
          kind == Record::Id ? inArchive[at][archive] && payload == ids[at] : payload == keys[at];
      if (held && !holders[at])
        holders[at] = archives[archive].Name;
    }
  };
  std::string pending;
  Backups->Spool.TakeAll([&](std::string_view piece) {
    pending += piece;
    std::size_t at = 0;
    while (pending.size() - at >= sizeof(RecordHead)) {
      RecordHead head;
      std::memcpy(&head, pending.data() + at, sizeof head);
      const std::size_t bytes = std::size_t{head.Units} * sizeof(char16_t);
      if (pending.size() - at - sizeof head < bytes)
        break;
      std::u16string payload(head.Units, u'\0');
      std::memcpy(payload.data(), pending.data() + at + sizeof head, bytes);
      match(head.Kind, head.Archive, payload);
      at += sizeof head + bytes;
    }
    pending.erase(0, at);
  });
  return holders;
}

void HoldNamedBackups(RemoteAccess& target, const Gtob::Dto::DataRoute& route,
                      const BackupOptions::Destinations& destinations, EarlierBackups& earlier,
                      std::span<const std::u16string> uris, const Por::SharedUnit& context) {
  SAFE_ASSERT(destinations.Vaults.size() == route.Stages.size() &&
              destinations.Shown.size() == route.Stages.size() && "Each stage has its vault.");
  std::vector<Common::BackupAddress> addresses;
  for (const std::u16string& uri : uris) {
    std::optional<Common::BackupAddress> address = Common::ReadBackupAddress(uri);
    if (!address)
      throw Error(Code::BackupNotMadeHere,
                  Common::Format(Msg::BackupAddressUnread, Common::MaskAddressPassword(uri)));
    addresses.push_back(std::move(*address));
  }
  // One backup named twice, however spelt, would be told as two made.
  std::map<std::u16string, std::size_t> named;
  for (std::size_t at = 0; at < addresses.size(); ++at) {
    const auto [first, isNew] = named.try_emplace(KeyOf(addresses[at]), at);
    if (!isNew)
      throw Error(
          Code::BackupNotMadeHere,
          Common::Format(Msg::BackupNamedTwice, Common::MaskAddressPassword(uris[first->second]),
                         Common::MaskAddressPassword(uris[at])));
  }
  const std::vector<std::optional<std::u16string>> holders = earlier.FindHolders(addresses);
  for (std::size_t at = 0; at < uris.size(); ++at) {
    if (holders[at])
      throw Error(Code::BackupNotMadeHere,
                  Common::Format(Msg::BackupHeldBefore, Common::MaskAddressPassword(uris[at]),
                                 *holders[at]));
  }
  if (uris.empty())
    return;
  // Only an archive that lies in the vault where it was found holds the backups made there.
  std::vector<Common::ArchiveAddress> archives;
  std::size_t place = 0;
  for (const Stage& stage : route.Stages) {
    const ShownStage& shown = destinations.Shown[place];
    const std::u16string& vaultUri = destinations.Vaults[place++];
    const std::optional<Common::VaultAddress> vault = Common::ReadVaultAddress(vaultUri);
    for (const Item& archive :
         FindNamedArchives(target, stage, shown, vaultUri, ContextOf(stage, context))) {
      if (std::optional<Common::ArchiveAddress> address = AddressInVault(archive, vault))
        archives.push_back(std::move(*address));
    }
  }
  for (std::size_t at = 0; at < uris.size(); ++at) {
    if (std::ranges::find(archives, addresses[at].Archive) == archives.end())
      throw Error(Code::BackupNotMadeHere,
                  Common::Format(Msg::BackupOfAnotherArchive, Common::MaskAddressPassword(uris[at]),
                                 ListArchives(destinations.Shown)));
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
