#include "tools/sample_service/sample_machine.h"

#include <ctime>

#include "enterprise/common/schema/unit_conversion.h"
#include "interfaces/file.h"
#include "tests/support/fake_service/items/standard_items.h"
#include "tools/sample_service/sample_tapes.h"
#include "types/archive_operations.h"
#include "types/backup_plan.h"

namespace Sample {
namespace {

using Text = std::u16string;

constexpr std::int64_t Day = std::int64_t{24} * 60 * 60;
constexpr std::u16string_view BackingUp = u"Backing up files";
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
  AddHistory();
  ServeDisks();
  ServeFiles();
  ServeWork();
  AddTapeLibrary(Model);
  Service.ListenOnSocket(socketPath);
}

void Machine::AddHistory() {
  for (const auto& [vault, archive, source, daysAgo] : History) {
    const std::int64_t time = std::time(nullptr) - daysAgo * Day;
    Storage.AddBackup(vault, archive, time);
    Jobs.AddPast({Text(BackingUp), {source}}, time);
  }
}

void Machine::ServeDisks() {
  using Fake::MiB;
  constexpr std::uint64_t GiB = 1024 * MiB;
  Fake::DiskLayout disks;
  disks.AddDisk(1, 64 * GiB, {.Scheme = u"PS_GPT", .Interface = u"SATA"})
      .Volume({.FileSystem = u"FS_FAT32",
               .Label = u"boot",
               .Size = 512 * MiB,
               .DevicePath = u"/dev/sda1"})
      .Volume({.FileSystem = u"FS_EXT4",
               .Label = u"root",
               .Size = 40 * GiB,
               .DevicePath = u"/dev/sda2"});
  disks.AddDisk(2, 128 * GiB, {.Interface = u"SATA"})
      .Volume(
          {.FileSystem = u"FS_EXT4", .Label = u"srv", .Size = 96 * GiB, .DevicePath = u"/dev/sdb1"})
      .Zone(8 * GiB);
  Disks.SetMachine(disks);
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
  Service.Handle(Tol::MessageProcessor::Process,
                 [this](const Tol::CommandMessage& message, Common::Guid& activity) {
                   const bool isBackup = message.Argument && message.Argument->Has(PlanField);
                   activity = (isBackup ? BackUp(*message.Argument) : Jobs.Acknowledge()).GetId();
                 });
  Service.Handle(TaskManagement::TaskManager::RunNow, [this](const Common::Guid& task, bool) {
    Jobs.Start({.Name = u"Recovering files", .Task = task});
  });
}

Fake::Activity Machine::BackUp(const Por::Unit& request) {
  const auto plan =
      Por::Serialization::DeserializeFromUnit<Gtob::Dto::ProtectionPlan>(request.At(PlanField));
  if (plan.Route.Stages.empty())
    throw Common::Error(Fake::Archives::NotFoundCode, u"The plan names no vault.");

  Job job{.Name = Text(BackingUp)};
  for (const auto& source : plan.Target.Inclusions)
    job.Sources.push_back(source.Key.GetLocalID());
  return Jobs.Start(job, [this, stage = plan.Route.Stages.front()] {
    return MakeBackupResult(
        Storage.AddBackup(stage.LocationUri, stage.ArchiveName, std::time(nullptr)));
  });
}

}  // namespace Sample
