#pragma once

#include <map>
#include <mutex>
#include <string>

#include "tests/support/fake_service/archives/archives.h"
#include "types/location.h"

namespace Sample {

/// Descriptions of backups, served alike as vaults, as archives and as items. Safe on any thread;
/// it must outlive the service's handlers.
class Vaults {
public:
  Vaults(Fake::FakeService& service, Fake::ItemTree tree);

  static constexpr std::uint32_t FileArchive = 1;
  static constexpr std::uint32_t DiskArchive = 2;

  /// Adds the vault and the archive too, if they are new, an archive of that type. Returns the
  /// backup's URI.
  std::u16string AddBackup(const std::u16string& vaultUri, const std::u16string& archiveName,
                           std::int64_t time, std::uint32_t type = FileArchive,
                           std::map<std::string, std::u16string> meta = {});

private:
  struct Archive {
    Fake::Archives::Key Key;
    std::uint32_t Backups = 0;
  };
  /// By name.
  using Vault = std::map<std::u16string, Archive>;

  static LocationManagement::LocationStats Summarize(const Vault& vault);

  Fake::Archives Archives;
  std::mutex Mutex;
  /// By URI.
  std::map<std::u16string, Vault> All;
  std::uint32_t NextBackupId = 0xBA000001;
};

}  // namespace Sample
