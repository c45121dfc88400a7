/*
 * Builds one served machine per entry of a fixed table and passes the management server's requests
 * on to them. The machines are kept in table order, so an index pairs a running machine with its
 * identity when the list is described or calls are collected.
 */
#include "tools/sample_service/sample_managed_machines.h"

#include <ctime>

#include "base/common/text_conversion.h"
#include "tools/sample_service/sample_machine.h"

namespace Sample {
namespace {

constexpr std::uint32_t Online = 0;

// Oldest first, the last number being the days since the backup: 2, then 1.
constexpr PastBackup AlphaBackups[] = {
    {u"/var/backups", u"www", u"/var/www", 2},
    {u"/var/backups", u"www", u"/var/www", 1},
};
constexpr PastBackup BetaBackups[] = {
    {u"/srv/dumps", u"postgres", u"/var/lib/postgresql", 5},
    {u"/srv/dumps", u"postgres", u"/var/lib/postgresql", 3},
    {u"/srv/dumps", u"postgres", u"/var/lib/postgresql", 1},
};

constexpr ManagedIdentity Identities[] = {
    {Common::MakeGuid("8C4F2B6E-1D3A-4E59-B7C0-2A9E6F1D3B05"), u"alpha", AlphaBackups},
    {Common::MakeGuid("8C4F2B6E-1D3A-4E59-B7C0-2A9E6F1D3B06"), u"beta", BetaBackups},
};
constexpr char16_t System[] = u"Linux";

}  // namespace

// Defined here, where Machine is complete: sample_machine.h itself reaches this class's header
// through sample_machines.h, so that header cannot include it in turn.
class ManagedMachines::Member final : public Machine {
public:
  using Machine::Machine;
};

ManagedMachines::ManagedMachines(const Fake::Authority& server) {
  for (const ManagedIdentity& identity : Identities)
    All.push_back(std::make_unique<Member>(identity, server));
}

// Defaulted here because destroying the unique_ptrs needs the complete Member.
ManagedMachines::~ManagedMachines() = default;

std::vector<MachineManagement::Machine> ManagedMachines::Describe() const {
  std::vector<MachineManagement::Machine> machines;
  // Relies on All and Identities having the same order and length. The port is the one that the
  // machine took when it was constructed.
  for (std::size_t i = 0; i < All.size(); ++i) {
    machines.push_back(
        {.ID = Identities[i].Id,
         .Info = {.Name = std::u16string(Identities[i].Name),
                  .OS = {.Name = System},
                  .Role = MachineManagement::MachineRole::ROLE_MMS},
         .Status = Online,
         .MachineAddress = Common::Widen("127.0.0.1:" + std::to_string(All[i]->GetPort())),
         .LastConnectionTime = std::time(nullptr)});
  }
  return machines;
}

void ManagedMachines::Contradict(Fake::Contradiction how) {
  for (const std::unique_ptr<Member>& machine : All)
    machine->Contradict(how);
}

void ManagedMachines::EchoSecrets(Fake::Echo how) {
  for (const std::unique_ptr<Member>& machine : All)
    machine->EchoSecrets(how);
}

void ManagedMachines::AnswerWithOtherChoices() {
  for (const std::unique_ptr<Member>& machine : All)
    machine->AnswerWithOtherChoices();
}

std::vector<std::string> ManagedMachines::TakeCalls(const std::u16string& home) {
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < All.size(); ++i) {
    // A call to the first machine reads "alpha: " and then its line. Lines are grouped by machine,
    // not ordered by time across machines.
    const std::string prefix = Common::Utf16ToUtf8(Identities[i].Name) + ": ";
    for (const std::string& line : All[i]->TakeCalls(home))
      lines.push_back(prefix + line);
  }
  return lines;
}

}  // namespace Sample
