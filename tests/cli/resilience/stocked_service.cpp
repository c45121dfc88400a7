#include "tests/cli/resilience/stocked_service.h"

#include <algorithm>

#include "domains/data_management/reindex_archive.h"
#include "interfaces/configuration.h"
#include "interfaces/file.h"
#include "interfaces/location.h"
#include "tests/support/fake_service/archives/archives.h"
#include "types/archive_operations.h"

namespace Testing {
namespace {

constexpr Common::Guid BackupCommandId = Common::MakeGuid("D332948D-A7A9-4E07-B76C-253DCF6E17FB");

Common::Guid GetReindexCommandId() {
  return DMS::MakeReindexArchiveMessage(DMS::ReindexArchiveCommand::NameSpecifiedRequest()).Command;
}

void ServeVaults(Fake::FakeService& service) {
  using namespace LocationManagement::LocationManager;
  service.Handle(GetLocationsUri, [](auto&, auto& paths) { paths = {u"/vault", u"/spare"}; });
  service.Handle(GetLocations, [](auto& paths, auto&, auto& vaults) {
    for (const std::u16string& path : paths)
      vaults.push_back({.LocationUri = path, .Settings = {.Name = path}});
  });
  service.Handle(GetLocationStats, [](auto&, auto&, auto& stats) { stats.ArchivesCount = 1; });
}

/// Returns the URI of the one backup, which holds two files.
std::u16string ServeArchive(Fake::FakeService& service, Fake::ItemTree tree) {
  service.Handle(ArchiveManagement::ArchiveManager::ResolveFileItems,
                 [](auto&, auto&, auto&, auto& paths, auto& found) { found = {paths}; });
  Fake::Archives archives(service, tree);
  const auto docs = archives.Add(
      u"/vault", {.ArchiveUri = u"arl:/m/vault/docs", .Type = 1, .Settings = {.Name = u"docs"}});
  // Made in whatever run names it, as a backup's result is held to: on the first day of 2100.
  const auto backup = archives.AddBackup(docs, u"B1", {.CreationTime = 4102444800});
  Fake::AddSliceFile(tree, backup, u"/etc/fstab", 512, 7);
  Fake::AddSliceFile(tree, backup, u"/etc/hosts", 96, 8);
  return backup.GetLocalID();
}

}  // namespace

StockedService::StockedService(const TemporaryFolder& folder) : Socket(folder / "stocked.sock") {
  ServeVaults(Service);
  Service.Succeed(FileManagement::FileManager::GetFileInfo);
  Service.Succeed(ConfigurationManagement::ConfigurationManager::GetConfiguration);
  AddFile(Tree, u"/etc");
  Model.Add(Por::Unit(Por::Composite{{"Details", Por::Composite{{"Specific", u"Business"}}}})
                .AddTrait("Is", u"Tol::History::Plain::Activity"));

  DMS::BackupOperationResult made;
  made.SetOperationResult({{u"key", {.Uri = ServeArchive(Service, Tree)}}});
  Work.On(BackupCommandId,
          [response = made.CloneUnit()](Fake::Activity& backup) { backup.Succeed(response); });
  Service.ListenOnSocket(Socket);
}

Launch StockedService::Reach(Launch launch) const {
  launch.Environment["HALVANE_SOCKET"] = Socket;
  return launch;
}

void StockedService::FailWork(Common::Error result) {
  Work.FailEach(result);
  Work.On(BackupCommandId, [result](Fake::Activity& backup) { backup.Fail(result); });
  Work.On(GetReindexCommandId(), [](Fake::Activity& reindexing) { reindexing.Succeed(); });
}

std::size_t StockedService::CountWork() {
  const auto isWork = [](const auto& message) { return message.Command != GetReindexCommandId(); };
  return std::ranges::count_if(Work.GetMessages(), isWork) +
         Service.GetMessages(TaskManagement::TaskManager::RunNow).size();
}

}  // namespace Testing
