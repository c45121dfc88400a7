#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "tests/support/fake_service/disks/disk_manager.h"
#include "tests/support/fake_service/mounts/mounts.h"
#include "tests/support/fake_service/system/activity_logs.h"
#include "tests/support/fake_service/system/system_reports.h"
#include "tools/sample_service/sample_catalog.h"
#include "tools/sample_service/sample_commands.h"
#include "tools/sample_service/sample_machines.h"
#include "tools/sample_service/sample_plans.h"
#include "tools/sample_service/sample_tapes.h"
#include "tools/sample_service/sample_vaults.h"
#include "tools/sample_service/sample_vm_backups.h"
#include "tools/sample_service/sample_vms.h"
#include "tools/sample_service/sample_work.h"

namespace Sample {

/// A backup of a folder that a machine made so many days ago.
struct PastBackup {
  const char16_t* Vault;
  const char16_t* Archive;
  const char16_t* Source;
  int DaysAgo;
};

/// A machine that a management server manages, and what it did before.
struct ManagedIdentity {
  Common::Guid Id;
  std::u16string_view Name;
  /// Each with the activity that made it.
  std::span<const PastBackup> Backups;
};

/// A machine with two disks, a few folders, vaults and backups, which is served for as long as it
/// lives. What commands add to it is kept in memory only. Each machine serves all that the one
/// behind the socket serves, but the management server's part.
class Machine {
public:
  /// What a backup holds.
  struct Content {
    /// Vaults::FileArchive or DiskArchive.
    std::uint32_t Type = Vaults::FileArchive;
    /// The folders of a file backup.
    std::vector<std::u16string> Folders = {};
    /// That of its archive, if the archive is new.
    std::u16string Password = {};
    /// What the backup tells of itself, such as the machine that a backup of a machine holds.
    std::map<std::string, std::u16string> Meta = {};
    /// The disks of a disk backup; without, those that the machine had at first.
    std::optional<Fake::DiskLayout> Disks = {};
    /// The kind of backup asked for, as Vaults names them.
    std::uint32_t Kind = Vaults::IncrementalBackup;
    BackupComments Comments = {};
  };

  /// This machine, on the socket, with a week of backups. It is also the management server of
  /// alpha and beta, which it serves while it lives.
  explicit Machine(const std::string& socketPath);
  /// A machine that `server` manages, over TLS on a port of 127.0.0.1 that it takes. It runs only
  /// the managed machine's service, and admits those who hold a ticket that `server` has signed,
  /// or who log on as root with the password "secret".
  Machine(const ManagedIdentity& identity, const Fake::Authority& server);
  ~Machine() { Service.Stop(); }

  /// Where a machine that a server manages listens.
  std::uint16_t GetPort() const { return Port; }

  /// Adds a backup, and the vault and archive if they are new, that holds `content`: the files of
  /// its folders, or else the machine's disks and a few of their files. Returns its URI. Throws
  /// when the archive is there and the password does not open it.
  std::u16string AddBackup(const std::u16string& vault, const std::u16string& archive,
                           std::int64_t time, const Content& content);
  /// Shows the device as mounted, until it is unmounted.
  void AddMount(MountManagement::MountedDeviceInfo device) { Mounted.Add(std::move(device)); }
  /// Takes off what is mounted there; false when there is nothing.
  bool RemoveMount(const std::u16string& mountPoint) { return Mounted.Remove(mountPoint); }
  /// A line for each call that has come since the last time, as DescribeCall writes it, and then
  /// a line "contradicted: <key answered> -> <key instead>" for each item whose answer contradicted
  /// itself since then.
  std::vector<std::string> TakeCalls(const std::u16string& home);
  /// From now on this machine, and those that it manages, answer so.
  void Contradict(Fake::Contradiction how);
  /// From now on this machine, and those that it manages, answer every change of the disks' plan
  /// with another correct answer than their own, each taking another choice that the service
  /// has; TakeCalls then adds a line "answered otherwise: <answer>" for each.
  void AnswerWithOtherChoices();
  /// From now on this machine, and those that it manages, give back what their calls carry as
  /// `how` says (Fake::FakeService::EchoSecrets): each call that fails or carries a secret fails
  /// with an error that quotes each text of its request in each spelling in which a service may
  /// read it, or each call writes the secrets that its connection carried, in each spelling, into
  /// the free-text fields of what it answers.
  void EchoSecrets(Fake::Echo how);

private:
  /// What a command message does once its activity has played, given the message's argument.
  /// It gives the activity's response, or throws the error that the activity fails with.
  using Effect = std::function<Por::Unit(const Por::Unit& argument)>;

  /// What this machine serves, whoever it is.
  void Serve();
  /// The disk backup, file backups and backup of a virtual machine of the machine behind the
  /// socket.
  void AddHistory();
  void AddFileHistory(std::span<const PastBackup> backups);
  /// An activity of the past, with its log.
  void AddPast(const Job& job, std::int64_t time);
  void ServeDisks();
  /// The machine's disks become these. Its secure zone is a vault for as long as it is there.
  void SetDisks(const Fake::DiskLayout& layout);
  void ServeFiles();
  void ServeWork();
  void ServeArchiveCommands();
  void ServeVaultCommands();
  void ServeSystem();
  /// The command messages of that id play for a moment, named so, and then have the effect.
  void On(const Common::Guid& command, std::u16string name, Effect effect);
  Fake::Activity Start(const Job& job, Effect effect, Por::Unit argument);
  /// The activity of a command message's work.
  Fake::Activity StartWork(const Tol::CommandMessage& message);
  Fake::Activity BackUp(const Por::Unit& request);
  /// Puts a copy of the backup into the archive of that vault, holding what it holds.
  std::u16string CopyBackup(const std::u16string& backupUri, const std::u16string& vault,
                            const std::u16string& archive);

  const std::u16string Name;
  Fake::FakeService Service;
  Fake::DataModel Model{Service};
  Fake::ItemTree Tree{Model};
  Vaults Storage{Service, Tree, Name};
  Fake::DiskManager Disks{Service, Tree, Model};
  Fake::Mounts Mounted{Service};
  Fake::ActivityLogs Logs{Service};
  Fake::SystemReports Reports{Service, Model};
  /// As the startup recovery manager tells it: 1 is deactivated, 2 activated.
  std::atomic<std::uint32_t> HsrmState = 1;
  std::mutex Mutex;
  /// By backup URI.
  std::map<std::u16string, Content> Contents;
  /// What the disk manager shows.
  Fake::DiskLayout MachineDisks;
  /// Filled before the service listens, and only read afterwards.
  std::map<Common::Guid, std::pair<std::u16string, Effect>> Commands;
  /// The commands of plans, tapes and virtual machines, which give activities of their own.
  MessageHandlers Handlers;
  Catalog Index{Service, Model, Tree, Storage};
  Plans Planning{Service, Model, Handlers, Jobs};
  TapeLibrary Library{Model, Handlers, Jobs};
  VirtualMachines Vms{Service, Tree, Handlers, Jobs};
  VmBackups VmHistory{*this, Service, Disks, Vms, Handlers, Jobs};
  /// Only on the machine behind the socket.
  std::unique_ptr<ManagementServer> Server;
  /// That of a machine that a server manages.
  std::uint16_t Port = 0;
  /// The calls that TakeCalls has described.
  std::size_t CallsTaken = 0;
  /// Last, because its threads use the others.
  Work Jobs{Service, Model, Name};
};

}  // namespace Sample
