/*
 * Keeps vaults, archives and backups in memory and answers the client's archive and location
 * requests from them, while an item tree shows the same objects. A backup refers to its archive by
 * URI and an archive to its vault by canonical URI, so a vault's address goes through Canonical
 * before it is looked up or stored. Adding a backup creates the vault and the archive it needs,
 * then updates the archive's totals, the tree and the list of backups. One Mutex guards the
 * records: methods ending in Locked expect the caller to hold it, while the methods that lock it
 * themselves must be called without it.
 */
#include "tools/sample_service/sample_vaults.h"

#include <algorithm>

#include "domains/data_management/item_keys.h"
#include "files/uri/backup_address.h"
#include "files/uri/uri_utility.h"
#include "interfaces/archive.h"
#include "interfaces/location.h"
#include "interfaces/probe.h"
#include "tests/support/fake_service/items/standard_items.h"
#include "tools/sample_service/sample_names.h"

namespace Sample {
namespace {

using namespace LocationManagement;
using ArchiveManagement::ArchiveInfo;
namespace ArchiveManager = ArchiveManagement::ArchiveManager;
using ArchiveManagement::SliceInfo;
using Common::Error;
using Text = std::u16string;
using Texts = std::vector<Text>;

// The shift is done in int, where 30 is the largest that fits; the result is widened afterwards.
// The products below are therefore 64-bit, such as 2000 * 1073741824 = 2147483648000 for the
// capacity.
constexpr std::uint64_t Gigabyte = 1 << 30;
constexpr std::uint64_t VaultCapacity = 2000 * Gigabyte;
constexpr std::uint64_t FullBackupSize = 48 * Gigabyte;
constexpr std::uint64_t IncrementalBackupSize = 2 * Gigabyte;
constexpr std::uint64_t DifferentialBackupSize = 5 * Gigabyte;
constexpr std::uint64_t CompressionFactor = 2;

// Without a slash, rfind gives npos, and npos + 1 wraps to 0, so the whole text is returned. A
// text that ends with a slash gives an empty one.
Text LastElement(const Text& path) {
  return path.substr(path.rfind(u'/') + 1);
}

/// The secure zone has many names (`hsz`, `velt:hsz/`, `hvfs:/local?velt:/hsz`, ...). Its vault
/// is kept under that which users type, and its items are also reached by that which some commands
/// make of it.
constexpr std::u16string_view ZoneName = u"hsz";
constexpr std::u16string_view ZoneUri = u"velt:/hsz";

/// Whether the address is a path of this machine's folders.
bool IsFolderPath(const Text& vaultUri) {
  // Two leading slashes mean a network address, so `/srv/b` is a folder path and `//nas/b` is not.
  return vaultUri.starts_with(u'/') && !vaultUri.starts_with(u"//");
}

/// A folder is one vault however its path is spelt, read as the client reads a vault's address (a
/// separator at its end is none, a run of them one), and the zone one by each of its names.
Text Canonical(const Text& vaultUri) {
  // The result is the key of AllVaults. Applying the function to its own result changes nothing,
  // which methods that pass a canonical address on to each other rely on.
  if (Common::NamesSecureZone(vaultUri))
    return Text(ZoneName);
  const std::optional<Common::VaultAddress> address = Common::ReadVaultAddress(vaultUri);
  // The path is rebuilt from its segments alone, so an address with a query or a fragment must not
  // come this way: it would lose them and be taken for the plain folder. `/srv//b/` has the
  // segments `srv` and `b` and becomes `/srv/b`.
  if (address && IsFolderPath(vaultUri) && address->Query.empty() && address->Fragment.empty()) {
    Text path;
    for (const Text& segment : address->Path)
      path += u'/' + segment;
    // The root has no segments and would otherwise end up as an empty key.
    return path.empty() ? Text(u"/") : path;
  }
  Text uri = vaultUri;
  while (uri.size() > 1 && uri.ends_with(u'/'))
    uri.pop_back();
  return uri;
}

/// The names by which items reach the vault: its address is also written with a slash at its end,
/// as a folder's path is, and a share's (`smb://nas/share/`).
Texts NamesOf(const Text& vaultUri) {
  // The canonical name comes first in each case, since AddVaultLocked keeps this order and
  // AddBackup takes the first key as the archive's parent. `/srv/b` gives `/srv/b` and `/srv/b/`,
  // while `/` already ends with a slash and gives one name.
  if (vaultUri == ZoneName)
    return {vaultUri, Text(ZoneUri)};
  if (vaultUri.size() > 1 && !vaultUri.ends_with(u'/'))
    return {vaultUri, vaultUri + u'/'};
  return {vaultUri};
}

Error NotFound(const Text& what) {
  return Error(Vaults::NotFoundCode, u"There is no " + what + u".");
}

// Kinds other than full and differential count as incremental.
std::uint64_t SizeOf(std::uint32_t kind) {
  switch (kind) {
    case Vaults::FullBackup:
      return FullBackupSize;
    case Vaults::DifferentialBackup:
      return DifferentialBackupSize;
    default:
      return IncrementalBackupSize;
  }
}

}  // namespace

// Undoes what AddBackup does when it joins the archive's URI, a slash and the backup's id.
Text BackupIdOf(const Text& backupUri) {
  return LastElement(backupUri);
}

Vaults::Vaults(Fake::FakeService& service, Fake::ItemTree tree, Text machineName)
  : Tree(std::move(tree)), MachineName(std::move(machineName)) {
  // The zone's item answers to every name of the zone, as its vault does.
  Tree.SetAlias([](const Fake::ItemTree::Key& asked) -> std::optional<Fake::ItemTree::Key> {
    // Only vault items are renamed here, and a name that is canonical already gives no alias, so
    // that no key is an alias of itself.
    if (asked.GetItemType() != DMS::VaultItemType)
      return std::nullopt;
    const Text vault = Canonical(Text(asked.GetLocalID()));
    if (vault == asked.GetLocalID())
      return std::nullopt;
    return DMS::MakeVaultItemKey(vault);
  });
  // The handlers capture `this`, so the object must stay where it is for as long as the service
  // can call them.
  Serve(service);
  ServeLocations(service);
}

void Vaults::Serve(Fake::FakeService& service) {
  service.Handle(ArchiveManager::FindArchive,
                 [this](const Text& vault, const Text& name, const auto&, ArchiveInfo& found) {
                   // Both calls take Mutex themselves, one after the other. An archive deleted
                   // between them is reported as not found.
                   found = GetArchive(FindArchive(vault, name));
                 });
  service.Handle(ArchiveManager::GetArchivesUri,
                 [this](const Text& vault, const auto&, const auto&, Texts& uris) {
                   uris = GetArchives(vault);
                 });
  service.Handle(ArchiveManager::GetArchivesInfo, [this](const Texts& uris, const auto&,
                                                         std::vector<ArchiveInfo>& infos) {
    const std::lock_guard lock(Mutex);
    for (const Text& uri : uris) {
      // A URI may name a backup or an archive. A backup's stands for its archive; one that is not
      // a backup's is looked up as an archive, and if that fails the whole request does.
      const auto backup = std::ranges::find(AllBackups, uri, &Backup::Uri);
      infos.push_back(
          FindArchiveLocked(backup == AllBackups.end() ? uri : backup->ArchiveUri).Info);
    }
  });
  service.Handle(ArchiveManager::GetSlicesUri, [this](const Text& archive, const Text& password,
                                                      const auto&, const auto&, Texts& uris) {
    // CheckPassword locks Mutex itself, so it has to come before the lock. It also refuses an
    // unknown archive, for which BackupsOfLocked would just give an empty list.
    CheckPassword(archive, password);
    const std::lock_guard lock(Mutex);
    uris = BackupsOfLocked(archive);
  });
  service.Handle(ArchiveManager::GetSlicesInfo,
                 [this](const Texts& uris, const Text& password, const auto&, const auto&,
                        std::vector<SliceInfo>& infos) {
                   // The one password is checked against the archive of each backup before its
                   // details are added, so backups of several archives are answered together only
                   // if their passwords are equal.
                   for (const Text& uri : uris) {
                     const Backup backup = GetBackup(uri);
                     CheckPassword(backup.ArchiveUri, password);
                     infos.push_back(backup.Info);
                   }
                 });
  // There is no index to rebuild: the list is dropped, and the call serves to refuse an unknown
  // vault.
  service.Handle(
      ArchiveManager::ReindexLocation,
      [this](const Text& vault, const auto&, const auto&, const auto&) { GetArchives(vault); });
}

void Vaults::ServeLocations(Fake::FakeService& service) {
  // Whatever access is asked for is granted.
  service.Handle(ProbeManagement::ProbeManager::CheckLocationAccess,
                 [](auto&, auto&, std::uint32_t mode, std::uint32_t& granted) { granted = mode; });
  service.Handle(LocationManager::FindLocation,
                 [this](const Text& uri, auto&, bool, Location& found) {
                   // Refuses a folder that lies in no vault; addresses that are not folder paths
                   // pass unchecked.
                   CheckLocation(uri);
                   found.LocationUri = found.Settings.StorageUri = AnsweredName(uri);
                 });
  // A folder so registered is a vault, empty until a backup goes there.
  service.Handle(LocationManager::CreateLocation,
                 [this](const CreateLocationInputParameters& asked, auto&) {
                   // Other addresses are accepted without a vault being made.
                   if (IsFolderPath(asked.Uri))
                     AddVault(asked.Uri);
                 });
  service.Handle(LocationManager::AddLocation,
                 [this](const LocationSettings& settings, const auto&, Text& uri) {
                   // `uri` is both input and answer. The caller gets the address back as it was
                   // spelt, while the vault is kept under its canonical form.
                   if (uri.empty())
                     uri = settings.StorageUri;
                   const Text vaultUri = Canonical(uri);
                   const std::lock_guard lock(Mutex);
                   // Looking and adding share one lock, so two requests cannot both add the vault.
                   // Without this check AddVaultLocked would return the existing vault, and its
                   // name would be overwritten.
                   if (AllVaults.contains(vaultUri))
                     throw Error(RefusedCode, u"There is a vault at " + vaultUri + u" already.");
                   AddVaultLocked(vaultUri).Name = settings.Name;
                 });
  service.Handle(LocationManager::GetLocationsUri,
                 [this](const LocationFilter& filter, Texts& uris) {
                   // None of these vaults is centralized, so such a filter gets nothing added to
                   // its list.
                   if (filter.IsCentralized == CentralizedCriteria::IS_CENTRALIZED)
                     return;
                   const std::lock_guard lock(Mutex);
                   // The secure zone is not one of the machine's vaults.
                   for (const auto& [uri, vault] : AllVaults) {
                     if (uri != ZoneName)
                       uris.push_back(uri);
                   }
                 });
  service.Handle(LocationManager::GetLocations, [this](const Texts& uris, const auto&,
                                                       std::vector<Location>& vaults) {
    const std::lock_guard lock(Mutex);
    for (const Text& uri : uris) {
      const auto vault = AllVaults.find(Canonical(uri));
      // An unknown or unnamed vault is no error here: it goes by the last element of its address,
      // as `/srv/b` goes by `b`.
      const bool named = vault != AllVaults.end() && !vault->second.Name.empty();
      vaults.push_back(
          {.LocationUri = uri,
           .Settings = {.Name = named ? vault->second.Name : LastElement(uri), .StorageUri = uri}});
    }
  });
  service.Handle(
      LocationManager::GetLocationStats,
      [this](const Text& uri, const auto&, LocationStats& stats) { stats = Summarize(uri); });
}

void Vaults::AddVault(const Text& vaultName) {
  const Text vaultUri = Canonical(vaultName);
  const std::lock_guard lock(Mutex);
  AddVaultLocked(vaultUri);
}

// Can be called repeatedly with the same value: adding a vault that exists changes nothing, and an
// absent one is not deleted.
void Vaults::ShowZone(bool present) {
  const Text zone(ZoneName);
  if (present) {
    AddVault(zone);
    return;
  }
  // DeleteVault throws for a vault that is not there and locks Mutex itself, so presence is read
  // first and the lock released before the call.
  bool there = false;
  {
    const std::lock_guard lock(Mutex);
    there = AllVaults.contains(zone);
  }
  if (there)
    DeleteVault(zone);
}

// Expects a canonical address. Returns the existing vault untouched or makes one, with a tree item
// for each of its names.
Vaults::Vault& Vaults::AddVaultLocked(const Text& uri) {
  const auto found = AllVaults.find(uri);
  if (found != AllVaults.end())
    return found->second;
  Vault vault;
  for (const Text& name : NamesOf(uri))
    vault.Keys.push_back(Fake::AddVault(Tree, name));
  return AllVaults.emplace(uri, std::move(vault)).first->second;
}

// Finds the archive by vault and name, or creates it with this password, then adds the backup and
// returns its URI. For an existing archive the password must match, and `type` and the archive's
// comment are not used.
Text Vaults::AddBackup(const Text& vaultName, const Text& archiveName, std::int64_t time,
                       std::uint32_t type, const Text& password, std::map<std::string, Text> meta,
                       std::uint32_t asked, const BackupComments& comments) {
  const Text vaultUri = Canonical(vaultName);
  const std::lock_guard lock(Mutex);
  // A backup makes the folder that it goes to, but not the secure zone.
  if (vaultUri == ZoneName && !AllVaults.contains(vaultUri))
    throw NotFound(u"secure zone on the machine");
  Vault& vault = AddVaultLocked(vaultUri);
  auto archive = std::ranges::find_if(AllArchives, [&](const auto& entry) {
    return entry.second.Vault == vaultUri && entry.second.Info.Settings.Name == archiveName;
  });
  if (archive == AllArchives.end()) {
    ArchiveInfo info{.Type = type,
                     .CreationTime = time,
                     .OwnerName = OwnerName,
                     .MachineName = MachineName,
                     .Settings = {.Name = archiveName, .Description = comments.Archive}};
    // The archive's URI is taken from the key that the tree returns, so the first item is added
    // before `info` has it and the items under the vault's other names after.
    const Fake::ItemTree::Key key = Fake::AddArchive(Tree, vault.Keys.front(), info);
    info.ArchiveUri = key.GetLocalID();
    for (std::size_t alias = 1; alias < vault.Keys.size(); ++alias)
      Fake::AddArchive(Tree, vault.Keys[alias], info);
    // The guard shares the password object with the archive, so ChangePassword takes effect for it
    // too, and it needs neither this object nor its Mutex.
    const auto secret = std::make_shared<Password>(password);
    Tree.SetGuard(key, [secret](const Por::Unit& context) {
      secret->Check(context.GetOr("ArchivePassword", Text()));
    });
    archive = AllArchives.emplace(info.ArchiveUri, Archive{key, vaultUri, secret, info}).first;
  }

  Archive& owner = archive->second;
  owner.Secret->Check(password);
  // An archive without backups starts with a full one whatever kind was asked for, also when its
  // earlier backups have all been deleted.
  const bool isFirst = BackupsOfLocked(owner.Info.ArchiveUri).empty();
  const std::uint32_t kind = isFirst ? FullBackup : asked;
  const Text id = Common::GuidToText(Common::Guid{NextBackupId++});
  Backup backup{.ArchiveUri = owner.Info.ArchiveUri,
                .Info = {.Kind = kind,
                         .CreationTime = time,
                         .Description = comments.Backup,
                         .Size = SizeOf(kind)}};
  backup.Uri = backup.Info.SliceUri = owner.Info.ArchiveUri + u"/" + id;
  backup.Info.MetaInformation = std::move(meta);
  // A full backup and then an incremental one bring Size to 48 + 2 = 50 gigabytes and DataSize to
  // 100.
  owner.Info.Size += backup.Info.Size;
  owner.Info.DataSize += backup.Info.Size * CompressionFactor;
  owner.Info.LastSliceCreationTime = time;
  ShowBackupLocked(backup);
  AllBackups.push_back(backup);
  return backup.Uri;
}

// The archive must be in AllArchives already, as its key is the parent of the new item.
void Vaults::ShowBackupLocked(const Backup& backup) {
  const Archive& archive = FindArchiveLocked(backup.ArchiveUri);
  Fake::AddSlice(Tree, archive.Key, LastElement(backup.Uri), backup.Info);
}

// Returns a copy, which stays valid after the lock is released even if the backup is deleted.
Vaults::Backup Vaults::GetBackup(const Text& uri) const {
  const std::lock_guard lock(Mutex);
  const auto found = std::ranges::find(AllBackups, uri, &Backup::Uri);
  if (found == AllBackups.end())
    throw NotFound(u"backup " + uri);
  return *found;
}

std::vector<Vaults::Backup> Vaults::GetBackups(const Text& archiveUri) const {
  const std::lock_guard lock(Mutex);
  // Called for its exception alone: it tells an unknown archive from one that has no backups,
  // which gives an empty list.
  FindArchiveLocked(archiveUri);
  std::vector<Backup> backups;
  std::ranges::copy_if(AllBackups, std::back_inserter(backups),
                       [&](const Backup& backup) { return backup.ArchiveUri == archiveUri; });
  return backups;
}

ArchiveInfo Vaults::GetArchive(const Text& uri) const {
  const std::lock_guard lock(Mutex);
  return FindArchiveLocked(uri).Info;
}

Texts Vaults::GetArchives(const Text& vaultName) const {
  const Text vaultUri = Canonical(vaultName);
  const std::lock_guard lock(Mutex);
  // A vault without archives gives an empty list, an unknown one an error.
  if (!AllVaults.contains(vaultUri))
    throw NotFound(u"vault " + vaultUri);
  Texts uris;
  for (const auto& [uri, archive] : AllArchives) {
    if (archive.Vault == vaultUri)
      uris.push_back(uri);
  }
  return uris;
}

void Vaults::CheckPassword(const Text& archiveUri, const Text& password) const {
  std::shared_ptr<Password> secret;
  {
    const std::lock_guard lock(Mutex);
    // Sharing ownership keeps the password alive if the archive is deleted before the check below,
    // which runs without Mutex.
    secret = FindArchiveLocked(archiveUri).Secret;
  }
  secret->Check(password);
}

Text Vaults::FindArchive(const Text& vaultName, const Text& name) const {
  const Text vaultUri = Canonical(vaultName);
  const std::lock_guard lock(Mutex);
  for (const auto& [uri, archive] : AllArchives) {
    if (archive.Vault == vaultUri && archive.Info.Settings.Name == name)
      return uri;
  }
  throw NotFound(u"archive " + name + u" in " + vaultUri);
}

// Only the same vault counts: an archive of this name in another vault is no obstacle.
void Vaults::CheckNewArchive(const Text& vaultName, const Text& name) const {
  const Text vaultUri = Canonical(vaultName);
  const std::lock_guard lock(Mutex);
  if (std::ranges::any_of(AllArchives, [&](const auto& entry) {
        return entry.second.Vault == vaultUri && entry.second.Info.Settings.Name == name;
      }))
    throw Error(RefusedCode, u"The archive " + name + u" is there already in " + vaultUri +
                                 u": the copy makes a new archive.");
}

Text Vaults::CanonicalName(const Text& vaultUri) {
  return Canonical(vaultUri);
}

// Only folder paths are respelt, `/srv//b/` as `/srv/b`; the zone's names and network addresses
// are answered as they were asked.
Text Vaults::AnsweredName(const Text& vaultUri) {
  return IsFolderPath(vaultUri) ? Canonical(vaultUri) : vaultUri;
}

void Vaults::CheckLocation(const Text& uri) const {
  if (!IsFolderPath(uri))
    return;
  const Text folder = Canonical(uri);
  const std::lock_guard lock(Mutex);
  for (const auto& [vault, held] : AllVaults) {
    // The separator matters: with a vault at `/srv/b`, the folder `/srv/b/x` is inside it but
    // `/srv/backups` is not. The third test accepts the vault's address followed by a fragment.
    if (folder == vault || folder.starts_with(vault + u'/') || folder.starts_with(vault + u'#'))
      return;
  }
  throw NotFound(u"vault " + folder);
}

bool Vaults::IsArchive(const Text& uri) const {
  const std::lock_guard lock(Mutex);
  return AllArchives.contains(uri);
}

Text Vaults::GetPassword(const Text& archiveUri) const {
  const std::lock_guard lock(Mutex);
  return FindArchiveLocked(archiveUri).Secret->Get();
}

Text Vaults::Password::Get() const {
  const std::lock_guard lock(Mutex);
  return Value;
}

// The password has its own lock, since tree guards check it without the Mutex of the vaults. Some
// callers do hold that one, so the order is Mutex first, then this, and code under this lock must
// not take Mutex.
void Vaults::Password::Check(const Text& given) const {
  const std::lock_guard lock(Mutex);
  if (given != Value)
    throw Error(WrongPasswordCode, u"The password of the archive is wrong.");
}

void Vaults::Password::Change(std::u16string value) {
  const std::lock_guard lock(Mutex);
  Value = std::move(value);
}

// The reference is good only while the caller holds Mutex, since DeleteArchive may erase the
// entry.
const Vaults::Archive& Vaults::FindArchiveLocked(const Text& uri) const {
  const auto found = AllArchives.find(uri);
  if (found == AllArchives.end())
    throw NotFound(u"archive " + uri);
  return found->second;
}

Texts Vaults::BackupsOfLocked(const Text& archiveUri) const {
  Texts uris;
  for (const Backup& backup : AllBackups) {
    if (backup.ArchiveUri == archiveUri)
      uris.push_back(backup.Uri);
  }
  return uris;
}

void Vaults::DeleteBackup(const Text& uri) {
  const std::lock_guard lock(Mutex);
  const auto found = std::ranges::find(AllBackups, uri, &Backup::Uri);
  if (found == AllBackups.end())
    throw NotFound(u"backup " + uri);
  // Throws if the archive is missing, so an archive must not go before its backups; DeleteArchive
  // removes both under one lock.
  Archive& archive = AllArchives.at(found->ArchiveUri);
  // The sizes are unsigned, so the subtraction is capped to stop at zero instead of wrapping.
  archive.Info.Size -= std::min(archive.Info.Size, found->Info.Size);
  Tree.Remove(DMS::MakeSliceItemKey(uri));
  // Erased last, because `found` is read above and is invalid afterwards. The archive stays even
  // if this was its last backup.
  AllBackups.erase(found);
}

void Vaults::DeleteArchive(const Text& uri) {
  const std::lock_guard lock(Mutex);
  // Refers into AllArchives, so its key has to be used before the entry is erased at the end.
  const Archive& archive = FindArchiveLocked(uri);
  for (const Text& backup : BackupsOfLocked(uri))
    Tree.Remove(DMS::MakeSliceItemKey(backup));
  std::erase_if(AllBackups, [&](const Backup& backup) { return backup.ArchiveUri == uri; });
  Tree.Remove(archive.Key);
  AllArchives.erase(uri);
}

void Vaults::DeleteVault(const Text& vaultName, bool withArchives) {
  const Text vaultUri = Canonical(vaultName);
  // GetArchives is called even when the archives are to be kept, as it reports an unknown vault
  // before `at` below would throw. It returns copies, so DeleteArchive can erase entries during
  // the loop, and each call locks Mutex itself, which is why the lock comes after.
  for (const Text& archive : GetArchives(vaultUri)) {
    if (withArchives)
      DeleteArchive(archive);
  }
  const std::lock_guard lock(Mutex);
  for (const Fake::ItemTree::Key& key : AllVaults.at(vaultUri).Keys)
    Tree.Remove(key);
  AllVaults.erase(vaultUri);
}

void Vaults::MakeFull(const Text& backupUri) {
  const std::lock_guard lock(Mutex);
  const auto found = std::ranges::find(AllBackups, backupUri, &Backup::Uri);
  if (found == AllBackups.end())
    throw NotFound(u"backup " + backupUri);
  found->Info.Kind = FullBackup;
  found->Info.Size = FullBackupSize;
  // The item is replaced by one with the new kind and size, while the backup keeps its URI, time
  // and place in the list.
  Tree.Remove(DMS::MakeSliceItemKey(backupUri));
  ShowBackupLocked(*found);
}

void Vaults::ChangePassword(const Text& archiveUri, const Text& password) {
  const std::lock_guard lock(Mutex);
  // The archive is const here, but the password it points to is not, so it can be changed in place
  // for all who share it.
  FindArchiveLocked(archiveUri).Secret->Change(password);
}

// An unknown vault is no error: it has zero counts and all its space free.
LocationStats Vaults::Summarize(const Text& vaultName) const {
  const Text vaultUri = Canonical(vaultName);
  const std::lock_guard lock(Mutex);
  std::uint64_t archives = 0;
  std::uint64_t backups = 0;
  std::uint64_t size = 0;
  for (const auto& [uri, archive] : AllArchives) {
    if (archive.Vault != vaultUri)
      continue;
    ++archives;
    backups += BackupsOfLocked(uri).size();
    size += archive.Info.Size;
  }
  // With 50 gigabytes stored, the data size is 100 and the free space 2000 - 50 = 1950. The cap
  // keeps the free space at zero once the vault holds more than its capacity.
  return {.ArchivesCount = archives,
          .SlicesCount = static_cast<std::uint32_t>(backups),
          .OccupiedSpace = size,
          .ArchivesDataSize = size * CompressionFactor,
          .FreeSpace = VaultCapacity - std::min(size, VaultCapacity),
          .OriginalDataSize = size * CompressionFactor};
}

}  // namespace Sample
