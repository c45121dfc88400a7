/*
 * Builds a fake service that holds a small fixed stock, for tests that run backup and recovery
 * commands against it. The constructor registers the call handlers, fills the shared item tree,
 * adds an archive with one backup, and only then starts listening. Reach points a launch at the
 * socket. FailWork changes how later activities end, and CountWork tells from the recorded
 * messages how much work was asked for.
 */
#include "tests/cli/resilience/stocked_service.h"

#include <algorithm>
#include <atomic>

#include "base/common/number_text.h"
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
  // Whatever path is asked for gets a vault named after it, even one that GetLocationsUri does not
  // list.
  service.Handle(GetLocations, [](auto& paths, auto&, auto& vaults) {
    for (const std::u16string& path : paths)
      vaults.push_back({.LocationUri = path, .Settings = {.Name = path}});
  });
  // The count is the same for each vault, so /spare reports one archive too, although ServeArchive
  // puts docs in /vault alone.
  service.Handle(GetLocationStats, [](auto&, auto&, auto& stats) { stats.ArchivesCount = 1; });
}

/// The archive docs in /vault, with one backup, which holds two files. Each backup that the
/// service is asked for adds one more, as it runs.
void ServeArchive(Fake::FakeService& service, Fake::ItemTree tree, Fake::Activities& work) {
  // Hands the requested paths back without looking in the tree, so a path that the tree lacks
  // resolves as well.
  service.Handle(ArchiveManagement::ArchiveManager::ResolveFileItems,
                 [](auto&, auto&, auto&, auto& paths, auto& found) { found = {paths}; });
  Fake::Archives archives(service, tree);
  const auto docs =
      archives.Add(u"/vault", {.ArchiveUri = u"/vault#arl:/m/vault/docs",
                               .Type = 1,
                               .Settings = {.Name = u"docs", .Description = u"Documents"}});
  // Made in whatever run names it, as a backup's result is held to: on the first day of 2100.
  constexpr std::int64_t MadeInTheRun = 4102444800;
  const auto backup =
      archives.AddBackup(docs, u"B1", {.CreationTime = MadeInTheRun, .Description = u"First"});
  Fake::AddSliceFile(tree, backup, u"/etc/fstab", 512, 7);
  Fake::AddSliceFile(tree, backup, u"/etc/hosts", 96, 8);

  // The counter starts at 1 because B1 exists already, and is raised before use: the first backup
  // made here is B2, the next B3. Copies of the handler share it through the pointer, so no name
  // comes twice.
  work.On(BackupCommandId, [archives, docs, made = std::make_shared<std::atomic<int>>(1)](
                               Fake::Activity& activity) mutable {
    const auto backup = archives.AddBackup(docs, u"B" + Common::ToDecimalText(++*made),
                                           {.CreationTime = MadeInTheRun, .Description = u"Made"});
    activity.Progress(50, u"Copying");
    DMS::BackupOperationResult result;
    result.SetOperationResult({{u"key", {.Uri = backup.GetLocalID()}}});
    activity.Succeed(result.CloneUnit());
  });
}

}  // namespace

StockedService::StockedService(const TemporaryFolder& folder) : Socket(folder / "stocked.sock") {
  ServeVaults(Service);
  Service.Succeed(FileManagement::FileManager::GetFileInfo);
  Service.Succeed(ConfigurationManagement::ConfigurationManager::GetConfiguration);
  AddFile(Tree, u"/etc");
  Model.Add(Por::Unit(Por::Composite{{"Name", u"Cleaning up"},
                                     {"Details", Por::Composite{{"Specific", u"Business"}}},
                                     {"Progress", Por::Composite{{"Message", u"Sorting"}}}})
                .AddTrait("Is", u"Tol::History::Plain::Activity"));

  ServeArchive(Service, Tree, Work);
  // Comes last, so that no client can connect before the handlers and the stock are in place.
  Service.ListenOnSocket(Socket);
}

Launch StockedService::Reach(Launch launch) const {
  launch.Environment["HALVANE_SOCKET"] = Socket;
  return launch;
}

void StockedService::FailWork(Common::Error result) {
  Work.FailEach(result);
  Work.On(BackupCommandId, [result](Fake::Activity& backup) { backup.Fail(result); });
  // Reindexing is a preparing step, so it gets a success of its own beside the failures set above.
  Work.On(GetReindexCommandId(), [](Fake::Activity& reindexing) { reindexing.Succeed(); });
}

std::size_t StockedService::CountWork() {
  // Backups arrive as activity messages and are counted here without the reindexing; tasks count
  // only once RunNow is called. One backup, one reindexing and one RunNow make 2, while a task
  // created but not yet run adds nothing.
  const auto isWork = [](const auto& message) { return message.Command != GetReindexCommandId(); };
  return std::ranges::count_if(Work.GetMessages(), isWork) +
         Service.GetMessages(TaskManagement::TaskManager::RunNow).size();
}

}  // namespace Testing
