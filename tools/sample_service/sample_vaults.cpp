#include "tools/sample_service/sample_vaults.h"

#include "interfaces/location.h"
#include "tools/sample_service/sample_names.h"

namespace Sample {
namespace {

using namespace LocationManagement;
using Text = std::u16string;

constexpr std::uint64_t Gigabyte = 1 << 30;
constexpr std::uint64_t VaultCapacity = 2000 * Gigabyte;
constexpr std::uint64_t ArchiveSize = 60 * Gigabyte;
constexpr std::uint64_t FullBackupSize = 48 * Gigabyte;
constexpr std::uint64_t IncrementalBackupSize = 2 * Gigabyte;
constexpr std::uint64_t CompressionFactor = 2;

constexpr std::uint32_t FullBackup = 0;
constexpr std::uint32_t IncrementalBackup = 1;

Text LastElement(const Text& path) {
  return path.substr(path.rfind(u'/') + 1);
}

ArchiveManagement::ArchiveInfo DescribeArchive(const Text& name, std::int64_t time,
                                               std::uint32_t type) {
  return {.Type = type,
          .CreationTime = time,
          .OwnerName = OwnerName,
          .MachineName = MachineName,
          .Size = ArchiveSize,
          .DataSize = ArchiveSize * CompressionFactor,
          .Settings = {.Name = name}};
}

ArchiveManagement::SliceInfo DescribeBackup(bool isFirst, std::int64_t time) {
  return {.Kind = isFirst ? FullBackup : IncrementalBackup,
          .CreationTime = time,
          .Size = isFirst ? FullBackupSize : IncrementalBackupSize};
}

}  // namespace

Vaults::Vaults(Fake::FakeService& service, Fake::ItemTree tree)
  : Archives(service, std::move(tree)) {
  service.Succeed(LocationManager::AddLocation);
  service.Handle(LocationManager::GetLocationsUri,
                 [this](const LocationFilter& filter, std::vector<Text>& uris) {
                   if (filter.IsCentralized == CentralizedCriteria::IS_CENTRALIZED)
                     return;
                   const std::lock_guard lock(Mutex);
                   for (const auto& [uri, vault] : All)
                     uris.push_back(uri);
                 });
  service.Handle(LocationManager::GetLocations,
                 [](const std::vector<Text>& uris, const auto&, std::vector<Location>& vaults) {
                   for (const Text& uri : uris)
                     vaults.push_back({.LocationUri = uri,
                                       .Settings = {.Name = LastElement(uri), .StorageUri = uri}});
                 });
  service.Handle(LocationManager::GetLocationStats,
                 [this](const Text& uri, const auto&, LocationStats& stats) {
                   const std::lock_guard lock(Mutex);
                   if (All.contains(uri))
                     stats = Summarize(All.at(uri));
                 });
}

Text Vaults::AddBackup(const Text& vaultUri, const Text& archiveName, std::int64_t time,
                       std::uint32_t type, std::map<std::string, Text> meta) {
  const std::lock_guard lock(Mutex);
  Vault& vault = All[vaultUri];
  if (!vault.contains(archiveName))
    vault.emplace(archiveName,
                  Archive{Archives.Add(vaultUri, DescribeArchive(archiveName, time, type))});

  Archive& archive = vault.at(archiveName);
  const bool isFirst = archive.Backups++ == 0;
  const Text id = Common::GuidToText(Common::Guid{NextBackupId++});
  ArchiveManagement::SliceInfo backup = DescribeBackup(isFirst, time);
  backup.MetaInformation = std::move(meta);
  return Archives.AddBackup(archive.Key, id, backup).GetLocalID();
}

LocationStats Vaults::Summarize(const Vault& vault) {
  std::uint32_t backups = 0;
  for (const auto& [name, archive] : vault)
    backups += archive.Backups;
  const std::uint64_t size = vault.size() * ArchiveSize;
  return {.ArchivesCount = vault.size(),
          .SlicesCount = backups,
          .OccupiedSpace = size,
          .ArchivesDataSize = size * CompressionFactor,
          .FreeSpace = VaultCapacity - std::min(size, VaultCapacity),
          .OriginalDataSize = size * CompressionFactor};
}

}  // namespace Sample
