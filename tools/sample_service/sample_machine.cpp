#include "tools/sample_service/sample_machine.h"

#include <algorithm>
#include <ctime>
#include <limits>

#include "data/schema/unit_conversion.h"
#include "domains/data_management/item_keys.h"
#include "interfaces/archive.h"
#include "interfaces/file.h"
#include "interfaces/hsrm.h"
#include "interfaces/machine.h"
#include "interfaces/profile_vault.h"
#include "interfaces/restore_raids.h"
#include "interfaces/security_manager.h"
#include "tests/support/fake_service/disks/slice_disks.h"
#include "tests/support/fake_service/items/standard_items.h"
#include "tools/sample_service/sample_content.h"
#include "tools/sample_service/sample_names.h"
#include "tools/sample_service/sample_record.h"
#include "tools/sample_service/sample_refusal.h"
#include "tools/sample_service/sample_system.h"
#include "types/archive_operations.h"
#include "types/backup_plan.h"

namespace Sample {
namespace {

using Text = std::u16string;
using Texts = std::vector<Text>;

constexpr std::int64_t Day = std::int64_t{24} * 60 * 60;
constexpr std::u16string_view BackingUp = u"Backing up files";
constexpr std::u16string_view BackingUpDisks = u"Backing up disks";
constexpr std::u16string_view RunningTask = u"Running a task";
constexpr Por::Name PlanField = "ProtectionPlanData";
/// The kind of backup that a backup's request asks for, among the fields of its plan.
constexpr std::string_view KindField = "BackupMethod";
constexpr std::string_view DiskItemType = "mms::disk::";
/// The item of the machine itself, which a backup of all its disks names.
constexpr std::string_view MachineItemType = "mms::root";

constexpr std::u16string_view Folders[] = {
    u"/etc", u"/home", u"/home/alice", u"/home/alice/documents", u"/srv", u"/var", u"/var/www"};

constexpr PastBackup History[] = {
    {u"/mnt/offsite", u"website", u"/var/www", 7}, {u"/srv/backups", u"documents", u"/home", 3},
    {u"/srv/backups", u"settings", u"/etc", 3},    {u"/srv/backups", u"documents", u"/home", 2},
    {u"/srv/backups", u"documents", u"/home", 1},
};

constexpr Common::Guid ActivateHsrmId = Common::MakeGuid("1447AF1C-21EC-41E4-B7F6-086EA5C3C77D");
constexpr Common::Guid DeactivateHsrmId = Common::MakeGuid("36909A3F-2549-49A5-9D63-C2F7EB4D3743");
constexpr std::uint32_t HsrmDeactivated = 1;
constexpr std::uint32_t HsrmActivated = 2;

// Who may log on to a machine that a server manages, without a ticket.
constexpr char16_t ManagedUserName[] = u"root";
constexpr char16_t ManagedPassword[] = u"secret";

Por::Unit MakeBackupResult(const Text& backupUri) {
  DMS::BackupOperationResult result;
  result.SetOperationResult({{backupUri, {.Uri = backupUri}}});
  return result.CloneUnit();
}

/// The folders whose files the backup holds.
Texts FoldersOf(const Machine::Content& content) {
  if (content.Type == Vaults::FileArchive)
    return content.Folders;
  return FoldersOn(content.Disks ? *content.Disks : MakeDisks());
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

Machine::Machine(const std::string& socketPath) : Name(MachineName) {
  AddHistory();
  Serve();
  Server = std::make_unique<ManagementServer>(Service, Vms);
  Service.ListenOnSocket(socketPath);
}

Machine::Machine(const ManagedIdentity& identity, const Fake::Authority& server)
  : Name(identity.Name) {
  Service.ServeOnly(Binding::ServiceId::ManagedMachine);
  Service.RequireLogon(ManagedUserName, ManagedPassword);
  Service.TrustTicketsOf(server);
  AddFileHistory(identity.Backups);
  Serve();

  using namespace SecurityManagement;
  Service.Handle(MachineManagement::MachineManager::GetMachineID,
                 [id = identity.Id](Common::Guid& own) { own = id; });
  // What a registration asks of the machine. It trusts its one server from the start.
  Service.Handle(SecurityManager::GetServerCertificate, [this](Ipc::Bytes& certificate) {
    certificate = Service.GetAuthority().GetCertificate();
  });
  Service.Succeed(SecurityManager::AddTrustedService);
  Port = Service.ListenOnTls();
}

void Machine::Serve() {
  RefuseOthers(Service);
  ServeDisks();
  ServeFiles();
  ServeArchiveCommands();
  ServeVaultCommands();
  ServeSystem();
  ServeWork();
}

void Machine::AddHistory() {
  const std::int64_t diskTime = std::time(nullptr) - 4 * Day;
  AddBackup(u"/srv/backups", u"system", diskTime, {.Type = Vaults::DiskArchive});
  AddPast({Text(BackingUpDisks), {u"Disk 1", u"Disk 2"}}, diskTime);
  AddFileHistory(History);
  VmHistory.AddHistory();
}

void Machine::AddFileHistory(std::span<const PastBackup> backups) {
  for (const auto& [vault, archive, source, daysAgo] : backups) {
    const std::int64_t time = std::time(nullptr) - daysAgo * Day;
    const Text backup = AddBackup(vault, archive, time, {.Folders = {source}});
    Index.AddBackup(backup, time, ListBackedUpFiles({source}));
    AddPast({Text(BackingUp), {source}}, time);
  }
}

void Machine::AddPast(const Job& job, std::int64_t time) {
  const Common::Guid activity = Jobs.AddPast(job, time);
  AddLogRow(Logs, Name, activity, job.Name + u": started.", false, time);
  AddLogRow(Logs, Name, activity, job.Name + u": succeeded.", false, time + SecondsOfPastJob);
}

Text Machine::AddBackup(const Text& vault, const Text& archive, std::int64_t time,
                        const Content& content) {
  const bool isDisk = content.Type != Vaults::FileArchive;
  const Text backup = Storage.AddBackup(vault, archive, time, content.Type, content.Password,
                                        content.Meta, content.Kind, content.Comments);
  const Fake::ItemTree::Key key = DMS::MakeSliceItemKey(backup);
  if (isDisk) {
    const Fake::DiskLayout disks = content.Disks ? *content.Disks : MakeDisks();
    Fake::AddSliceDisks(Tree, key, disks.Build());
    Disks.AddBackup(backup, disks, Storage.GetPassword(Storage.GetBackup(backup).ArchiveUri));
  }
  AddBackedUpFiles(Tree, backup, FoldersOf(content), time);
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
  content.Comments = {.Backup = source.Info.Description,
                      .Archive = Storage.GetArchive(source.ArchiveUri).Settings.Description};
  return AddBackup(vault, archive, source.Info.CreationTime, content);
}

void Machine::ServeDisks() {
  SetDisks(MakeDisks());
  // The disk manager plans a recovery in the view that it keeps; this only accepts it as it is.
  Service.Succeed(DiskManagement::DiskManager::SetRestoreBackupOptions);
  Disks.ServeCopyDisk(Service);

  using namespace RestoreRaidsManagement;
  Service.Handle(
      RestoreRaidsManager::ProcessArchive,
      [this](const Text& backup, const auto&, const Text& password, RestoreRaidsInfo& info) {
        Storage.CheckPassword(Storage.GetBackup(backup).ArchiveUri, password);
        info = {.Summary = u"One volume group, vg0, with the logical volume root.",
                .InfoID = BackupIdOf(backup),
                .Type = RestoreRaidsInfoType::RRI_MATCHED};
      });
  Service.Succeed(RestoreRaidsManager::ApplyConfig);

  // The password of the secure zone, and those that a validation lends, are kept nowhere.
  using namespace AccessManagement;
  Service.Succeed(ProfileVault::AddAccountToProfile);
  Service.Succeed(ProfileVault::DeleteAccountsFromProfileBySpec);
  Service.Succeed(ProfileVault::AddTempAccount);
}

void Machine::SetDisks(const Fake::DiskLayout& layout) {
  Disks.SetMachine(layout);
  {
    const std::lock_guard lock(Mutex);
    MachineDisks = layout;
  }
  Storage.ShowZone(HasZone(layout));
}

void Machine::ServeFiles() {
  for (const std::u16string_view folder : Folders)
    Fake::AddFile(Tree, folder);
  Service.Succeed(FileManagement::FileManager::GetFileInfo);

  // A path that the backup does not hold finds nothing.
  Service.Handle(ArchiveManagement::ArchiveManager::ResolveFileItems,
                 [this](const Text& backup, const Text&, const AccessManagement::Logon&,
                        const Texts& paths, std::vector<Texts>& found) {
                   Texts folders;
                   {
                     const std::lock_guard lock(Mutex);
                     const auto content = Contents.find(backup);
                     if (content == Contents.end())
                       throw Common::Error(Vaults::NotFoundCode,
                                           u"There is no backup " + backup + u".");
                     folders = FoldersOf(content->second);
                   }
                   for (const Text& path : paths)
                     found.push_back(HoldsPath(folders, path) ? Texts{path} : Texts{});
                 });
}

void Machine::ServeSystem() {
  Reports.ServeDownload(MakeSystemReport(Name));
  Logs.SetGuard([this](const LogViewManagement::RowSelection& selection) {
    const std::optional<Common::Guid>& activity = selection.Filter.JobID;
    if (activity && !Jobs.Has(*activity))
      throw Common::Error(Vaults::NotFoundCode,
                          u"There is no activity " + Common::GuidToText(*activity) + u".");
  });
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

std::vector<std::string> Machine::TakeCalls(const std::u16string& home) {
  const std::vector<Ipc::CallMessage> messages = Service.GetMessages();
  std::vector<std::string> lines;
  // Each note of a contradicting answer follows the call that it answered.
  const auto notes = Service.GetContradicter()->TakeNotes();
  auto note = notes.begin();
  const auto tellUpTo = [&](std::size_t calls) {
    for (; note != notes.end() && note->Calls <= calls; ++note)
      lines.push_back((note->Asked ? "contradicted, asked: " : "contradicted: ") + note->Text);
  };
  for (std::size_t i = std::min(CallsTaken, messages.size()); i < messages.size(); ++i) {
    tellUpTo(i);
    lines.push_back(DescribeCall(messages[i], home));
  }
  tellUpTo(std::numeric_limits<std::size_t>::max());
  CallsTaken = messages.size();
  for (const std::string& chosen : Disks.TakeOtherChoices())
    lines.push_back("answered otherwise: " + chosen);
  // Those of the managed machines that --address reached come after those that found them.
  if (Server) {
    for (std::string& line : Server->TakeCalls(home))
      lines.push_back(std::move(line));
  }
  return lines;
}

void Machine::AnswerWithOtherChoices() {
  Disks.AnswerWithOtherChoices();
  if (Server)
    Server->AnswerWithOtherChoices();
}

void Machine::EchoSecrets(Fake::Echo how) {
  Service.EchoSecrets(how);
  if (Server)
    Server->EchoSecrets(how);
}

void Machine::Contradict(Fake::Contradiction how) {
  Service.Contradict(how);
  if (Server)
    Server->Contradict(how);
}

void Machine::On(const Common::Guid& command, Text name, Effect effect) {
  Commands[command] = {std::move(name), std::move(effect)};
}

Fake::Activity Machine::StartWork(const Tol::CommandMessage& message) {
  const Por::Unit argument = message.Argument ? *message.Argument : Por::Unit();
  if (const auto* handler = Handlers.Find(message.Command))
    return (*handler)(argument);
  if (argument.Has(PlanField))
    return BackUp(argument);
  const auto found = Commands.find(message.Command);
  if (found == Commands.end())
    return Jobs.Acknowledge();
  const auto& [name, effect] = found->second;
  return Start({.Name = name}, effect, argument);
}

void Machine::ServeWork() {
  Service.Handle(Tol::MessageProcessor::Process,
                 [this](const Tol::CommandMessage& message, Common::Guid& activity) {
                   Fake::Activity started = StartWork(message);
                   // What tells the client its own work from another's.
                   if (message.Argument)
                     started.ShowArgument(*message.Argument);
                   activity = started.GetId();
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
              SetDisks(*layout);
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
          AddLogRow(Logs, Name, *activity, name + u": succeeded.");
          return response;
        } catch (const Common::Error& error) {
          AddLogRow(Logs, Name, *activity, name + u": failed. " + Text(error.GetText()), true);
          throw;
        }
      });
  *activity = started.GetId();
  AddLogRow(Logs, Name, *activity, job.Name + u": started.");
  return started;
}

Fake::Activity Machine::BackUp(const Por::Unit& request) {
  const Por::Unit& data = request.At(PlanField);
  const auto plan = Por::Serialization::DeserializeFromUnit<Gtob::Dto::ProtectionPlan>(data);
  const auto kind = data.GetOr<std::uint32_t>(KindField, Vaults::IncrementalBackup);
  if (VmBackups::Holds(plan))
    return VmHistory.BackUp(plan, kind);
  if (plan.Route.Stages.empty())
    throw Common::Error(Vaults::NotFoundCode, u"The plan names no vault.");

  Job job{.Name = Text(BackingUp)};
  bool isDisk = false;
  bool isWholeMachine = false;
  for (const auto& source : plan.Target.Inclusions) {
    if (source.Key.GetItemType() == MachineItemType) {
      // The whole machine is all its disks, as they are when the backup is asked for.
      if (source.Key.GetLocalID() != Common::GuidToText(Fake::DiskManager::MachineId))
        throw Common::Error(Vaults::NotFoundCode,
                            u"There is no machine " + source.Key.GetLocalID() + u" here.");
      isWholeMachine = isDisk = true;
      job.Sources.push_back(Name);
      continue;
    }
    job.Sources.push_back(source.Key.GetLocalID());
    isDisk = isDisk || source.Key.GetItemType().starts_with(DiskItemType);
  }
  if (isDisk)
    job.Name = BackingUpDisks;
  const auto& protection = plan.Options.BackupOptions.ArchiveProtection;
  const auto& stage = plan.Route.Stages.front();
  Content content{.Type = isDisk ? Vaults::DiskArchive : Vaults::FileArchive,
                  .Folders = isDisk ? Texts{} : job.Sources,
                  .Password = protection.UsePassword ? protection.PasswordUrl.Password : Text(),
                  .Kind = kind,
                  .Comments = {.Backup = stage.SliceComments, .Archive = stage.ArchiveComments}};
  if (isDisk) {
    // The disks and volumes named, as they are when the backup is asked for.
    const std::lock_guard lock(Mutex);
    content.Disks = isWholeMachine ? MachineDisks : MachineDisks.Select(job.Sources);
    if (content.Disks->Build().Disks.empty())
      throw Common::Error(Vaults::NotFoundCode,
                          u"The machine has none of the disks and volumes that the backup names.");
  }
  return Start(
      job,
      [this, vault = stage.LocationUri, archive = stage.ArchiveName, content](const Por::Unit&) {
        return MakeBackupResult(AddBackup(vault, archive, std::time(nullptr), content));
      },
      {});
}

}  // namespace Sample
