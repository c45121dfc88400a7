#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/fake_service/fake_service.h"
#include "tests/support/fake_service/items/item_tree.h"
#include "types/archive.h"
#include "types/location.h"

namespace Sample {

/// The id of a backup, which users type, from its URI.
std::u16string BackupIdOf(const std::u16string& backupUri);

/// What the user wrote of a backup, and of its archive.
struct BackupComments {
  std::u16string Backup = {};
  /// Only an archive that the backup makes takes it.
  std::u16string Archive = {};
};

/// The vaults, their archives and backups, served alike as vaults, as archives and as items, and
/// changed by what commands do to them. Safe on any thread; it must outlive the service's
/// handlers. URIs are those that the items have as their local ids.
class Vaults {
public:
  static constexpr Common::ErrorCode NotFoundCode = 0x40011;
  static constexpr Common::ErrorCode WrongPasswordCode = 0x40014;
  static constexpr Common::ErrorCode RefusedCode = 0x40013;

  static constexpr std::uint32_t FileArchive = 1;
  /// Also the archives of virtual machines, whose backups are their disks.
  static constexpr std::uint32_t DiskArchive = 2;

  // The kinds of backup, as a backup's request names them and its record keeps them.
  static constexpr std::uint32_t FullBackup = 0;
  static constexpr std::uint32_t IncrementalBackup = 1;
  static constexpr std::uint32_t DifferentialBackup = 2;

  struct Backup {
    std::u16string Uri;
    std::u16string ArchiveUri;
    ArchiveManagement::SliceInfo Info;
  };

  /// Those of the machine of that name, which its archives hold.
  Vaults(Fake::FakeService& service, Fake::ItemTree tree, std::u16string machineName);

  /// Adds the vault and the archive too, if they are new: an archive of that type, which only the
  /// password opens. The backup is of the kind asked for, but the first of an archive is a full
  /// one, as nothing came before it. Returns the backup's URI; throws WrongPasswordCode when the
  /// archive is there and the password does not open it, and NotFoundCode for the secure zone when
  /// the machine has none.
  std::u16string AddBackup(const std::u16string& vaultUri, const std::u16string& archiveName,
                           std::int64_t time, std::uint32_t type = FileArchive,
                           const std::u16string& password = {},
                           std::map<std::string, std::u16string> meta = {},
                           std::uint32_t kind = IncrementalBackup,
                           const BackupComments& comments = {});
  void AddVault(const std::u16string& vaultUri);
  /// The secure zone is a vault, empty at first, while the machine has one; without the zone, its
  /// vault and what that held are gone.
  void ShowZone(bool present);

  /// Throws NotFoundCode when there is no such backup or archive.
  Backup GetBackup(const std::u16string& uri) const;
  /// Those of the archive, oldest first.
  std::vector<Backup> GetBackups(const std::u16string& archiveUri) const;
  ArchiveManagement::ArchiveInfo GetArchive(const std::u16string& uri) const;
  /// The URIs of a vault's archives; throws NotFoundCode when there is no such vault.
  std::vector<std::u16string> GetArchives(const std::u16string& vaultUri) const;
  /// The URI of the archive of that name in the vault; throws NotFoundCode when there is none.
  std::u16string FindArchive(const std::u16string& vaultUri, const std::u16string& name) const;
  bool IsArchive(const std::u16string& uri) const;
  /// Throws RefusedCode when the vault holds an archive of that name: what makes a new archive
  /// does not write into one that is there.
  void CheckNewArchive(const std::u16string& vaultUri, const std::u16string& name) const;
  /// The name by which the vault is kept, which some commands write in another way.
  static std::u16string CanonicalName(const std::u16string& vaultUri);
  /// The address by which a lookup of the location answers that spelling: a folder's own path,
  /// however it was spelt; any other address as asked.
  static std::u16string AnsweredName(const std::u16string& vaultUri);
  /// Throws NotFoundCode for a folder that is no vault and lies in none, as a lookup of a location
  /// fails for a folder that the service does not know; any other address is one it may reach.
  void CheckLocation(const std::u16string& uri) const;
  std::u16string GetPassword(const std::u16string& archiveUri) const;
  /// Throws WrongPasswordCode unless the password opens the archive.
  void CheckPassword(const std::u16string& archiveUri, const std::u16string& password) const;

  void DeleteBackup(const std::u16string& uri);
  void DeleteArchive(const std::u16string& uri);
  /// Deletes the vault's archives too, unless it keeps them for another to attach.
  void DeleteVault(const std::u16string& vaultUri, bool withArchives = true);
  void MakeFull(const std::u16string& backupUri);
  void ChangePassword(const std::u16string& archiveUri, const std::u16string& password);

private:
  /// Kept apart, as the tree's guards read it under the tree's lock.
  class Password {
  public:
    explicit Password(std::u16string value) : Value(std::move(value)) {}
    void Check(const std::u16string& given) const;
    std::u16string Get() const;
    void Change(std::u16string value);

  private:
    mutable std::mutex Mutex;
    std::u16string Value;
  };
  struct Archive {
    Fake::ItemTree::Key Key;
    std::u16string Vault;
    std::shared_ptr<Password> Secret;
    ArchiveManagement::ArchiveInfo Info;
  };
  struct Vault {
    /// The item of each name of the vault.
    std::vector<Fake::ItemTree::Key> Keys;
    /// As it was created; one that a backup made is named after its folder.
    std::u16string Name = {};
  };

  void Serve(Fake::FakeService& service);
  void ServeLocations(Fake::FakeService& service);
  Vault& AddVaultLocked(const std::u16string& uri);
  const Archive& FindArchiveLocked(const std::u16string& uri) const;
  std::vector<std::u16string> BackupsOfLocked(const std::u16string& archiveUri) const;
  LocationManagement::LocationStats Summarize(const std::u16string& vaultUri) const;
  void ShowBackupLocked(const Backup& backup);

  Fake::ItemTree Tree;
  const std::u16string MachineName;
  mutable std::mutex Mutex;
  /// By URI.
  std::map<std::u16string, Vault> AllVaults;
  std::map<std::u16string, Archive> AllArchives;
  /// In the order in which they were made.
  std::vector<Backup> AllBackups;
  std::uint32_t NextBackupId = 0xBA000001;
};

}  // namespace Sample
