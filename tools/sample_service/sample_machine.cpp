#include "tools/sample_service/sample_machine.h"

#include <algorithm>
#include <ctime>

#include "enterprise/common/schema/unit_conversion.h"
#include "enterprise/managers/dms/item_keys.h"
#include "interfaces/archive.h"
#include "interfaces/file.h"
#include "interfaces/hsrm.h"
#include "interfaces/profile_vault.h"
#include "interfaces/restore_raids.h"
#include "tests/support/fake_service/disks/slice_disks.h"
#include "tests/support/fake_service/items/standard_items.h"
#include "tools/sample_service/sample_content.h"
#include "tools/sample_service/sample_names.h"
#include "tools/sample_service/sample_refusal.h"
#include "tools/sample_service/sample_system.h"
#include "types/archive_operations.h"
#include "types/backup_plan.h"
#include "types/backup_validation.h"
#include "types/location.h"
#include "types/validation_preparation.h"

namespace Sample {
namespace {

using Text = std::u16string;
using Texts = std::vector<Text>;
using Por::Serialization::DeserializeFromUnit;

constexpr std::int64_t Day = std::int64_t{24} * 60 * 60;
constexpr std::u16string_view BackingUp = u"Backing up files";
constexpr std::u16string_view BackingUpDisks = u"Backing up disks";
constexpr std::u16string_view RunningTask = u"Running a task";
constexpr Por::Name PlanField = "ProtectionPlanData";
constexpr std::string_view DiskItemType = "mms::disk::";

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

constexpr Common::Guid DeleteSlicesId = Common::MakeGuid("08BE2B76-A95F-4FD4-AC32-AF26210E3A33");
constexpr Common::Guid DeleteArchivesId = Common::MakeGuid("ADB12096-4F68-4B48-B2D2-23CF5B6EAC4B");
constexpr Common::Guid ConvertToFullId = Common::MakeGuid("FAE3B26E-5235-44F9-B574-41548CB1BD93");
constexpr Common::Guid ConsolidateId = Common::MakeGuid("4FAF9C9D-0C97-4FFB-A3A7-07A1E1412782");
constexpr Common::Guid ExportPlanId = Common::MakeGuid("988327D2-A4E0-447E-94FC-70DD3B67B5BD");
constexpr Common::Guid ExportVaultId = Common::MakeGuid("C5A73060-DC9C-4F80-8650-39037DAFF45D");
constexpr Common::Guid ReplicateId = Common::MakeGuid("4B40E257-1B18-47F2-AA94-72A4B1D6E4DF");
constexpr Common::Guid ChangePasswordId = Common::MakeGuid("DC5940FD-883C-400A-BC6F-E9F06CBADA55");
constexpr Common::Guid RecoverFilesId = Common::MakeGuid("1AACCAFC-603D-410C-94F8-F130B69C4A96");
constexpr Common::Guid DeleteVaultId = Common::MakeGuid("3DCDEEEC-5850-4EAB-8305-D00B1BD7C01F");
constexpr Common::Guid ValidateArchivesId =
    Common::MakeGuid("E0D08CFE-0C57-11E0-9424-0D4CE0D72085");
constexpr Common::Guid ActivateHsrmId = Common::MakeGuid("1447AF1C-21EC-41E4-B7F6-086EA5C3C77D");
constexpr Common::Guid DeactivateHsrmId = Common::MakeGuid("36909A3F-2549-49A5-9D63-C2F7EB4D3743");
constexpr std::uint32_t HsrmDeactivated = 1;
constexpr std::uint32_t HsrmActivated = 2;
constexpr Common::Guid ValidateBackupId = Common::MakeGuid("489B4D82-0676-4F49-BC9F-C6F504A10721");

Por::Unit MakeBackupResult(const Text& backupUri) {
  DMS::BackupOperationResult result;
  result.SetOperationResult({{backupUri, {.Uri = backupUri}}});
  return result.CloneUnit();
}

Text LastElement(const Text& path) {
  return path.substr(path.rfind(u'/') + 1);
}

/// The id that the user types for a backup, as a GUID.
Common::Guid IdOf(const Text& backupUri) {
  return Common::GuidFromString(LastElement(backupUri)).value_or(Common::Guid{});
}

/// The view whose plan a task carries out on the machine's own disks, if it is one.
std::optional<std::uint32_t> FindChangeOfMachine(const TaskManagement::Task& task) {
  try {
    const auto [view] = Fake::Decode(DiskManagement::DiskManager::Perform, task.Script.get());
    if (view && view->TargetIdentifier.SliceUri.empty())
      return view->ID;
  } catch (const Common::Error&) {
    // Another call: it changes no disk.
  }
  return std::nullopt;
}

}  // namespace

Machine::Machine(const std::string& socketPath) {
  RefuseOthers(Service);
  AddHistory();
  ServeDisks();
  ServeFiles();
  ServeArchiveCommands();
  ServeVaultCommands();
  ServeSystem();
  ServeWork();
  Service.ListenOnSocket(socketPath);
}

void Machine::AddHistory() {
  const std::int64_t diskTime = std::time(nullptr) - 4 * Day;
  AddBackup(u"/srv/backups", u"system", diskTime, {.Type = Vaults::DiskArchive});
  AddPast({Text(BackingUpDisks), {u"Disk 1", u"Disk 2"}}, diskTime);

  for (const auto& [vault, archive, source, daysAgo] : History) {
    const std::int64_t time = std::time(nullptr) - daysAgo * Day;
    const Text backup = AddBackup(vault, archive, time, {.Folders = {source}});
    Index.AddBackup(backup, time, ListBackedUpFiles({source}));
    AddPast({Text(BackingUp), {source}}, time);
  }
  VmHistory.AddHistory();
}

void Machine::AddPast(const Job& job, std::int64_t time) {
  const Common::Guid activity = Jobs.AddPast(job, time);
  AddLogRow(Logs, activity, job.Name + u": started.", false, time);
  AddLogRow(Logs, activity, job.Name + u": succeeded.", false, time + SecondsOfPastJob);
}

Text Machine::AddBackup(const Text& vault, const Text& archive, std::int64_t time,
                        const Content& content) {
  const bool isDisk = content.Type != Vaults::FileArchive;
  const Text backup =
      Storage.AddBackup(vault, archive, time, content.Type, content.Password, content.Meta);
  const Fake::ItemTree::Key key = DMS::MakeSliceItemKey(backup);
  if (isDisk) {
    const Fake::DiskLayout disks = MakeDisks();
    Fake::AddSliceDisks(Tree, key, disks.Build());
    Disks.AddBackup(backup, disks, Storage.GetPassword(Storage.GetBackup(backup).ArchiveUri));
  }
  AddBackedUpFiles(Tree, backup, isDisk ? Texts{u"/etc", u"/home", u"/var"} : content.Folders,
                   time);
  const std::lock_guard lock(Mutex);
  Contents[backup] = content;
  return backup;
}

Text Machine::CopyBackup(const Text& backupUri, const Text& vault, const Text& archive) {
  const Vaults::Backup source = Storage.GetBackup(backupUri);
  Content content{.Type = Storage.GetArchive(source.ArchiveUri).Type};
  {
    const std::lock_guard lock(Mutex);
    if (const auto found = Contents.find(backupUri); found != Contents.end())
      content = found->second;
  }
  content.Password = Storage.GetPassword(source.ArchiveUri);
  return AddBackup(vault, archive, source.Info.CreationTime, content);
}

void Machine::ServeDisks() {
  Disks.SetMachine(MakeDisks());
  // The disk manager plans a recovery in the view that it keeps; these only accept it as it is.
  Service.Succeed(DiskManagement::DiskManager::SetRestoreBackupOptions);
  Service.Succeed(DiskManagement::DiskManager::CopyDisk);

  using namespace RestoreRaidsManagement;
  Service.Handle(
      RestoreRaidsManager::ProcessArchive,
      [this](const Text& backup, const auto&, const Text& password, RestoreRaidsInfo& info) {
        Storage.CheckPassword(Storage.GetBackup(backup).ArchiveUri, password);
        info = {.Summary = u"One volume group, vg0, with the logical volume root.",
                .InfoID = LastElement(backup),
                .Type = RestoreRaidsInfoType::RRI_MATCHED};
      });
  Service.Succeed(RestoreRaidsManager::ApplyConfig);

  // The password of the secure zone, and those that a validation lends, are kept nowhere.
  using namespace AccessManagement;
  Service.Succeed(ProfileVault::AddAccountToProfile);
  Service.Succeed(ProfileVault::DeleteAccountsFromProfileBySpec);
  Service.Succeed(ProfileVault::AddTempAccount);
}

void Machine::ServeFiles() {
  for (const std::u16string_view folder : Folders)
    Fake::AddFile(Tree, folder);
  Service.Succeed(FileManagement::FileManager::GetFileInfo);

  // Every backup holds whatever is asked of it.
  Service.Handle(ArchiveManagement::ArchiveManager::ResolveFileItems,
                 [](const Text&, const Text&, const AccessManagement::Logon&, const Texts& paths,
                    std::vector<Texts>& found) {
                   for (const Text& path : paths)
                     found.push_back({path});
                 });
}

void Machine::ServeArchiveCommands() {
  On(DeleteSlicesId, u"Deleting backups", [this](const Por::Unit& argument) {
    const DMS::DeleteSlicesCommand::Argument request(argument);
    for (const Text& uri : request.GetSlices()) {
      Storage.CheckPassword(Storage.GetBackup(uri).ArchiveUri, request.GetArchivePassword());
      Storage.DeleteBackup(uri);
    }
    return Por::Unit();
  });
  On(DeleteArchivesId, u"Deleting archives", [this](const Por::Unit& argument) {
    for (const Text& uri : DeserializeFromUnit<DMS::DeleteArchivesPlan>(argument).ArchivesUri)
      Storage.DeleteArchive(uri);
    return Por::Unit();
  });
  On(ConvertToFullId, u"Converting to a full backup", [this](const Por::Unit& argument) {
    const auto plan = DeserializeFromUnit<DMS::ConvertToFullPlan>(argument);
    for (const Text& uri : plan.Targets) {
      Storage.CheckPassword(Storage.GetBackup(uri).ArchiveUri, plan.ArchivePassword);
      Storage.MakeFull(uri);
    }
    return Por::Unit();
  });
  On(ConsolidateId, u"Consolidating backups", [this](const Por::Unit& argument) {
    const DMS::ConsolidateArchive::ConsolidateRequest request(argument);
    const auto source = request.GetSource();
    const auto target = request.GetTarget();
    const Text archive = Storage.FindArchive(source.GetLocation(), source.GetName());
    Storage.CheckPassword(archive, source.GetPassword());
    const std::vector<Vaults::Backup> backups = Storage.GetBackups(archive);
    std::vector<Common::Guid> kept =
        DMS::ConsolidateArchive::SliceIdsToKeep(Por::Unit(argument.At("Slices"))).GetIdentifiers();
    if (kept.empty() && !backups.empty())
      kept.push_back(IdOf(backups.back().Uri));
    const bool inPlace =
        target.GetName().empty() ||
        (target.GetName() == source.GetName() &&
         (target.GetLocation().empty() || target.GetLocation() == source.GetLocation()));
    for (const Vaults::Backup& backup : backups) {
      const bool keep = std::ranges::find(kept, IdOf(backup.Uri)) != kept.end();
      if (inPlace && !keep)
        Storage.DeleteBackup(backup.Uri);
      else if (!inPlace && keep)
        CopyBackup(backup.Uri,
                   target.GetLocation().empty() ? source.GetLocation() : target.GetLocation(),
                   target.GetName());
    }
    // What is left holds all that the backups before it held.
    if (const std::vector<Vaults::Backup> left = Storage.GetBackups(archive);
        inPlace && !left.empty())
      Storage.MakeFull(left.front().Uri);
    return Por::Unit();
  });
  On(ExportPlanId, u"Exporting", [this](const Por::Unit& argument) {
    const auto plan = DeserializeFromUnit<DMS::ExportPlan>(argument);
    DMS::ExportOperationResult result;
    for (const Text& source : plan.Sources) {
      const bool isArchive = Storage.IsArchive(source);
      const Text archive = isArchive ? source : Storage.GetBackup(source).ArchiveUri;
      Storage.CheckPassword(archive, plan.SourceArchivePassword);
      const Text name = plan.TargetArchiveSettings.Name.empty()
                            ? Storage.GetArchive(archive).Settings.Name
                            : plan.TargetArchiveSettings.Name;
      Texts copied;
      if (isArchive) {
        for (const Vaults::Backup& backup : Storage.GetBackups(archive))
          copied.push_back(CopyBackup(backup.Uri, plan.TargetLocationUri, name));
      } else {
        copied.push_back(CopyBackup(source, plan.TargetLocationUri, name));
      }
      if (!copied.empty())
        result.SetKeyArchiveUri(Storage.GetBackup(copied.back()).ArchiveUri);
    }
    return result.CloneUnit();
  });
  On(ExportVaultId, u"Exporting a vault", [this](const Por::Unit& argument) {
    const DMS::ExportVault::Request request(argument);
    for (const Text& archive : Storage.GetArchives(request.GetSourceLocationUri())) {
      const Text name = Storage.GetArchive(archive).Settings.Name;
      for (const Vaults::Backup& backup : Storage.GetBackups(archive))
        CopyBackup(backup.Uri, request.GetTargetLocationUri(), name);
    }
    return Por::Unit();
  });
  On(ReplicateId, u"Replicating backups", [this](const Por::Unit& argument) {
    const DMS::ReplicateBackup::Request request(argument);
    const Text archive =
        Storage.FindArchive(request.GetSourceLocationUri(), request.GetSourceArchiveName());
    Storage.CheckPassword(archive, request.GetArchivePassword());
    const std::vector<Vaults::Backup> backups = Storage.GetBackups(archive);
    Texts chosen = request.GetSourceSliceKeys();
    if (chosen.empty() && !backups.empty())
      chosen.push_back(backups.back().Uri);
    const Text name = request.GetTargetArchiveName().empty() ? request.GetSourceArchiveName()
                                                             : request.GetTargetArchiveName();
    DMS::ReplicateBackup::Response response;
    Por::Array copied;
    Por::Array made;
    for (const Vaults::Backup& backup : backups) {
      const bool isChosen = std::ranges::any_of(chosen, [&](const Text& key) {
        return key == backup.Uri || key == LastElement(backup.Uri);
      });
      if (!isChosen)
        continue;
      copied.emplace_back(backup.Uri);
      made.emplace_back(CopyBackup(backup.Uri, request.GetTargetLocationUri(), name));
    }
    response.SetCopiedSliceUris(copied);
    response.SetResultSliceUris(made);
    return response.CloneUnit();
  });
  On(ChangePasswordId, u"Changing the password of an archive", [this](const Por::Unit& argument) {
    const DMS::ChangePasswordRequest request(argument);
    Storage.CheckPassword(request.GetArchiveURI(), request.GetPreviousPassword().Password);
    Storage.ChangePassword(request.GetArchiveURI(), request.GetPassword().Password);
    return Por::Unit();
  });
  On(RecoverFilesId, u"Recovering files", [](const Por::Unit&) { return Por::Unit(); });
}

void Machine::ServeVaultCommands() {
  On(DeleteVaultId, u"Deleting a vault", [this](const Por::Unit& argument) {
    const LocationManagement::DeleteLocationRequest request(argument);
    Storage.DeleteVault(request.GetLocationUri(), request.GetDeleteArchives());
    return Por::Unit();
  });
  const auto validate = [this](const Text& archive, const Text& password,
                               DMS::ValidateBackup::ValidateBackupResponse& response,
                               std::optional<Text> only = {}) {
    Common::Error failure;
    try {
      Storage.CheckPassword(archive, password);
    } catch (const Common::Error& error) {
      failure = error;
    }
    auto results = response.GetBackupValidationResults();
    const Text name = Storage.GetArchive(archive).Settings.Name;
    for (const Vaults::Backup& backup : Storage.GetBackups(archive)) {
      if (only && backup.Uri != *only)
        continue;
      DMS::ValidateBackup::BackupValidationResult result;
      RunVmFromImage::SliceID id;
      id.SetBackupID(IdOf(backup.Uri));
      result.SetID(id);
      result.SetArchiveName(name);
      result.SetMachineName(Text(MachineName));
      result.SetCreationTime(backup.Info.CreationTime);
      if (failure)
        result.SetChecksumValidationError(failure);
      results.push_back(result);
    }
    response.SetBackupValidationResults(results);
  };
  On(ValidateArchivesId, u"Validating backups", [this, validate](const Por::Unit& argument) {
    const DMS::PrepareValidationArgument request(argument);
    DMS::ValidateBackup::ValidateBackupResponse response;
    for (const Text& archive : Storage.GetArchives(request.GetLocationUri())) {
      if (request.GetArchiveName().empty() ||
          Storage.GetArchive(archive).Settings.Name == request.GetArchiveName())
        validate(archive, request.GetArchivePassword(), response);
    }
    return response.CloneUnit();
  });
  On(ValidateBackupId, u"Validating a backup", [this, validate](const Por::Unit& argument) {
    const auto plan = DeserializeFromUnit<DMS::ValidationPlan>(argument);
    DMS::ValidateBackup::ValidateBackupResponse response;
    for (const Text& uri : plan.ValidationTargets)
      validate(Storage.GetBackup(uri).ArchiveUri, plan.ArchivePassword, response, uri);
    return response.CloneUnit();
  });
}

void Machine::ServeSystem() {
  Reports.ServeDownload(MakeSystemReport());
  Service.Handle(HsrmManagement::HsrmManager::GetState,
                 [this](std::uint32_t& state) { state = HsrmState.load(); });
  On(ActivateHsrmId, u"Activating the startup recovery manager", [this](const Por::Unit&) {
    HsrmState = HsrmActivated;
    return Por::Unit();
  });
  On(DeactivateHsrmId, u"Deactivating the startup recovery manager", [this](const Por::Unit&) {
    HsrmState = HsrmDeactivated;
    return Por::Unit();
  });
}

void Machine::On(const Common::Guid& command, Text name, Effect effect) {
  Commands[command] = {std::move(name), std::move(effect)};
}

void Machine::ServeWork() {
  Service.Handle(Tol::MessageProcessor::Process,
                 [this](const Tol::CommandMessage& message, Common::Guid& activity) {
                   const Por::Unit argument = message.Argument ? *message.Argument : Por::Unit();
                   if (const auto* handler = Handlers.Find(message.Command)) {
                     activity = (*handler)(argument).GetId();
                     return;
                   }
                   if (argument.Has(PlanField)) {
                     activity = BackUp(argument).GetId();
                     return;
                   }
                   const auto found = Commands.find(message.Command);
                   if (found == Commands.end()) {
                     activity = Jobs.Acknowledge().GetId();
                     return;
                   }
                   const auto& [name, effect] = found->second;
                   activity = Start({.Name = name}, effect, argument).GetId();
                 });
  Planning.ServeTasks();
  Service.Handle(TaskManagement::TaskManager::RunNow, [this](const Common::Guid& id, bool) {
    if (Planning.RunTask(id))
      return;
    const std::optional<TaskManagement::Task> task = Jobs.FindTask(id);
    if (!task)
      throw Common::Error(Vaults::NotFoundCode, u"There is no task with this ID.");
    Job job{.Name = task && !task->Name.empty() ? task->Name : Text(RunningTask), .Task = id};
    const std::optional<std::uint32_t> view = task ? FindChangeOfMachine(*task) : std::nullopt;
    Start(job,
          [this, view](const Por::Unit&) {
            // The disks become what the task's view had planned for them.
            if (const auto layout = view ? Disks.FindPlannedLayout(*view) : std::nullopt)
              Disks.SetMachine(*layout);
            return Por::Unit();
          },
          {});
  });
}

Fake::Activity Machine::Start(const Job& job, Effect effect, Por::Unit argument) {
  const auto activity = std::make_shared<Common::Guid>();
  const Fake::Activity started =
      Jobs.Start(job, [this, activity, name = job.Name, effect = std::move(effect),
                       argument = std::move(argument)] {
        try {
          Por::Unit response = effect(argument);
          AddLogRow(Logs, *activity, name + u": succeeded.");
          return response;
        } catch (const Common::Error& error) {
          AddLogRow(Logs, *activity, name + u": failed. " + Text(error.GetText()), true);
          throw;
        }
      });
  *activity = started.GetId();
  AddLogRow(Logs, *activity, job.Name + u": started.");
  return started;
}

Fake::Activity Machine::BackUp(const Por::Unit& request) {
  const auto plan =
      Por::Serialization::DeserializeFromUnit<Gtob::Dto::ProtectionPlan>(request.At(PlanField));
  if (VmBackups::Holds(plan))
    return VmHistory.BackUp(plan);
  if (plan.Route.Stages.empty())
    throw Common::Error(Vaults::NotFoundCode, u"The plan names no vault.");

  Job job{.Name = Text(BackingUp)};
  bool isDisk = false;
  for (const auto& source : plan.Target.Inclusions) {
    job.Sources.push_back(source.Key.GetLocalID());
    isDisk = isDisk || source.Key.GetItemType().starts_with(DiskItemType);
  }
  if (isDisk)
    job.Name = BackingUpDisks;
  const auto& protection = plan.Options.BackupOptions.ArchiveProtection;
  Content content{.Type = isDisk ? Vaults::DiskArchive : Vaults::FileArchive,
                  .Folders = isDisk ? Texts{} : job.Sources,
                  .Password = protection.UsePassword ? protection.PasswordUrl.Password : Text()};
  const auto& stage = plan.Route.Stages.front();
  return Start(
      job,
      [this, vault = stage.LocationUri, archive = stage.ArchiveName, content](const Por::Unit&) {
        return MakeBackupResult(AddBackup(vault, archive, std::time(nullptr), content));
      },
      {});
}

}  // namespace Sample
