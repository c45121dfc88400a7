#include "tools/sample_service/sample_managed_machines.h"

#include <algorithm>
#include <ctime>
#include <span>

#include "core/common/text_conversion.h"
#include "enterprise/common/ipc/access/access_point.h"
#include "interfaces/machine.h"
#include "interfaces/security_manager.h"
#include "tests/support/fake_service/activities/activities.h"
#include "tests/support/fake_service/activities/activity.h"
#include "tests/support/fake_service/fake_service.h"
#include "tools/sample_service/sample_record.h"
#include "tools/sample_service/sample_refusal.h"
#include "tools/sample_service/sample_vaults.h"
#include "tools/sample_service/sample_work.h"

namespace Sample {
namespace {

using Text = std::u16string;

constexpr std::int64_t Day = std::int64_t{24} * 60 * 60;
constexpr std::uint32_t Online = 0;
constexpr std::uint32_t Whole = 100;
constexpr char16_t UserName[] = u"root";
constexpr char16_t Password[] = u"secret";
constexpr char16_t BackingUp[] = u"Backing up files";

/// A backup of a folder of the machine, made so many days ago, with the activity that made it.
struct PastBackup {
  const char16_t* Vault;
  const char16_t* Archive;
  const char16_t* Source;
  int DaysAgo;
};

constexpr PastBackup AlphaBackups[] = {
    {u"/var/backups", u"www", u"/var/www", 2},
    {u"/var/backups", u"www", u"/var/www", 1},
};
constexpr PastBackup BetaBackups[] = {
    {u"/srv/dumps", u"postgres", u"/var/lib/postgresql", 5},
    {u"/srv/dumps", u"postgres", u"/var/lib/postgresql", 3},
    {u"/srv/dumps", u"postgres", u"/var/lib/postgresql", 1},
};

constexpr struct Profile {
  Common::Guid Id;
  const char16_t* Name;
  const char16_t* System;
  std::span<const PastBackup> Backups;
} Profiles[] = {
    {Common::MakeGuid("8C4F2B6E-1D3A-4E59-B7C0-2A9E6F1D3B05"), u"alpha", u"Linux", AlphaBackups},
    {Common::MakeGuid("8C4F2B6E-1D3A-4E59-B7C0-2A9E6F1D3B06"), u"beta", u"Linux", BetaBackups},
};

}  // namespace

class ManagedMachines::Machine {
public:
  Machine(const Profile& profile, const Fake::Authority& server) : Own(profile) {
    RefuseOthers(Service);
    Service.ServeOnly(Binding::ServiceId::ManagedMachine);
    Service.RequireLogon(UserName, Password);
    Service.TrustTicketsOf(server);
    Serve();
    AddHistory();
    Port = Service.ListenOnTls();
  }
  ~Machine() { Service.Stop(); }

  MachineManagement::Machine Describe() const {
    return {.ID = Own.Id,
            .Info = {.Name = Own.Name,
                     .OS = {.Name = Own.System},
                     .Role = MachineManagement::MachineRole::ROLE_MMS},
            .Status = Online,
            .MachineAddress = Common::Widen("127.0.0.1:" + std::to_string(Port)),
            .LastConnectionTime = std::time(nullptr)};
  }

  void TakeCalls(const Text& home, std::vector<std::string>& lines) {
    const std::vector<Ipc::CallMessage> messages = Service.GetMessages();
    const std::string prefix = Common::Utf16ToUtf8(Own.Name) + ": ";
    for (std::size_t i = std::min(CallsTaken, messages.size()); i < messages.size(); ++i)
      lines.push_back(prefix + DescribeCall(messages[i], home));
    CallsTaken = messages.size();
  }

private:
  void Serve() {
    using namespace SecurityManagement;
    Service.Handle(MachineManagement::MachineManager::GetMachineID,
                   [this](Common::Guid& id) { id = Own.Id; });
    // What a registration asks of the machine. It trusts its one server from the start.
    Service.Handle(SecurityManager::GetServerCertificate, [this](Ipc::Bytes& certificate) {
      certificate = Service.GetAuthority().GetCertificate();
    });
    Service.Succeed(SecurityManager::AddTrustedService);
  }

  void AddHistory() {
    // Whoever logs on, or holds a ticket, acts as root, as on the machine that serves "localhost".
    Model.Add(Por::Unit(Por::Composite{{"Current", true}, {"ProfileID", Fake::Activities::OwnerId}})
                  .AddTrait(Por::TraitName::Is, u"Core::User"));
    std::size_t number = 0;
    for (const auto& [vault, archive, source, daysAgo] : Own.Backups) {
      const std::int64_t time = std::time(nullptr) - daysAgo * Day;
      Storage.AddBackup(vault, archive, time);
      Fake::Activity activity(Model, Fake::Activities::IdOf(++number));
      activity.Progress(Whole);
      activity.Succeed();
      activity.Change([&](Por::Unit& row) {
        row.Set("Name", Text(BackingUp));
        row.Set("Details.MachineName", Text(Own.Name));
        row.Set("Details.Sources", Por::Array{Por::Composite{{"ItemPath", Text(source)}}});
        row.Set("Period.StartTime", time);
        row.Set("Period.FinishTime", time + SecondsOfPastJob);
      });
    }
  }

  const Profile& Own;
  Fake::FakeService Service;
  Fake::DataModel Model{Service};
  Fake::ItemTree Tree{Model};
  Vaults Storage{Service, Tree};
  std::uint16_t Port = 0;
  /// The calls that TakeCalls has described.
  std::size_t CallsTaken = 0;
};

ManagedMachines::ManagedMachines(const Fake::Authority& server) {
  for (const Profile& profile : Profiles)
    All.push_back(std::make_unique<Machine>(profile, server));
}

ManagedMachines::~ManagedMachines() = default;

std::vector<MachineManagement::Machine> ManagedMachines::Describe() const {
  std::vector<MachineManagement::Machine> machines;
  for (const auto& machine : All)
    machines.push_back(machine->Describe());
  return machines;
}

std::vector<std::string> ManagedMachines::TakeCalls(const std::u16string& home) {
  std::vector<std::string> lines;
  for (const auto& machine : All)
    machine->TakeCalls(home, lines);
  return lines;
}

}  // namespace Sample
