#include "tools/sample_service/sample_machine.h"

#include <ctime>

#include "enterprise/common/schema/unit_conversion.h"
#include "enterprise/managers/dms/item_keys.h"
#include "interfaces/file.h"
#include "tests/support/fake_service/disks/slice_disks.h"
#include "tests/support/fake_service/items/standard_items.h"
#include "tools/sample_service/sample_content.h"
#include "tools/sample_service/sample_refusal.h"
#include "types/archive_operations.h"
#include "types/backup_plan.h"

namespace Sample {
namespace {

using Text = std::u16string;

constexpr std::int64_t Day = std::int64_t{24} * 60 * 60;
constexpr std::u16string_view BackingUp = u"Backing up files";
constexpr std::u16string_view BackingUpDisks = u"Backing up disks";
constexpr Por::Name PlanField = "ProtectionPlanData";

constexpr std::u16string_view Folders[] = {
    u"/etc", u"/home", u"/home/alice", u"/home/alice/documents", u"/srv", u"/var", u"/var/www"};

constexpr struct {
  const char16_t* Vault;
  const char16_t* Archive;
  const char16_t* Source;
  int DaysAgo;
} History[] = {
    {u"/mnt/offsite", u"website", u"/var/www", 7}, {u"/srv/backups", u"documents", u"/home", 3},
    {u"/srv/backups", u"settings", u"/etc", 3},    {u"/srv/backups", u"documents", u"/home", 2},
    {u"/srv/backups", u"documents", u"/home", 1},
};

Por::Unit MakeBackupResult(const Text& backupUri) {
  DMS::BackupOperationResult result;
  result.SetOperationResult({{backupUri, {.Uri = backupUri}}});
  return result.CloneUnit();
}

}  // namespace

Machine::Machine(const std::string& socketPath) {
  RefuseOthers(Service);
  AddHistory();
  ServeDisks();
  ServeFiles();
  ServeWork();
  Service.ListenOnSocket(socketPath);
}

void Machine::AddHistory() {
  const std::int64_t diskTime = std::time(nullptr) - 4 * Day;
  const Text disks = Storage.AddBackup(u"/srv/backups", u"system", diskTime, Vaults::DiskArchive);
  Fake::AddSliceDisks(Tree, DMS::MakeSliceItemKey(disks), MakeDisks().Build());
  Jobs.AddPast({Text(BackingUpDisks), {u"Disk 1", u"Disk 2"}}, diskTime);

  for (const auto& [vault, archive, source, daysAgo] : History) {
    const std::int64_t time = std::time(nullptr) - daysAgo * Day;
    const Text backup = Storage.AddBackup(vault, archive, time);
    AddBackedUpFiles(Tree, backup, {source}, time);
    Index.AddBackup(backup, time, ListBackedUpFiles({source}));
    Jobs.AddPast({Text(BackingUp), {source}}, time);
  }
  VmHistory.AddHistory();
}

void Machine::ServeDisks() {
  Disks.SetMachine(MakeDisks());
}

void Machine::ServeFiles() {
  for (const std::u16string_view folder : Folders)
    Fake::AddFile(Tree, folder);
  Service.Succeed(FileManagement::FileManager::GetFileInfo);

  // Every backup holds whatever is asked of it.
  Service.Handle(ArchiveManagement::ArchiveManager::ResolveFileItems,
                 [](const Text&, const Text&, const AccessManagement::Logon&,
                    const std::vector<Text>& paths, std::vector<std::vector<Text>>& found) {
                   for (const Text& path : paths)
                     found.push_back({path});
                 });
}

void Machine::ServeWork() {
  Service.Handle(Tol::MessageProcessor::Process, [this](const Tol::CommandMessage& message,
                                                        Common::Guid& activity) {
    if (const auto* handler = Handlers.Find(message.Command)) {
      activity = (*handler)(message.Argument ? *message.Argument : Por::Unit()).GetId();
      return;
    }
    const bool isBackup = message.Argument && message.Argument->Has(PlanField);
    activity = (isBackup ? BackUp(*message.Argument) : Jobs.Acknowledge()).GetId();
  });
  Planning.ServeTasks();
}

Fake::Activity Machine::BackUp(const Por::Unit& request) {
  const auto plan =
      Por::Serialization::DeserializeFromUnit<Gtob::Dto::ProtectionPlan>(request.At(PlanField));
  if (VmBackups::Holds(plan))
    return VmHistory.BackUp(plan);
  if (plan.Route.Stages.empty())
    throw Common::Error(Fake::Archives::NotFoundCode, u"The plan names no vault.");

  Job job{.Name = Text(BackingUp)};
  for (const auto& source : plan.Target.Inclusions)
    job.Sources.push_back(source.Key.GetLocalID());
  return Jobs.Start(job, [this, stage = plan.Route.Stages.front(), sources = job.Sources] {
    const std::int64_t time = std::time(nullptr);
    const Text backup = Storage.AddBackup(stage.LocationUri, stage.ArchiveName, time);
    AddBackedUpFiles(Tree, backup, sources, time);
    return MakeBackupResult(backup);
  });
}

}  // namespace Sample
