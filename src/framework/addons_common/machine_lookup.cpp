#include "framework/addons_common/machine_lookup.h"

#include <algorithm>
#include <vector>

#include "base/common/format.h"
#include "base/common/one_answer.h"
#include "base/common/text_conversion.h"
#include "framework/utils/error_codes.h"
#include "framework/utils/execute_request.h"
#include "framework/utils/string_utils.h"
#include "interfaces/machine.h"
#include "messages/addons_common.h"

namespace CommandLine {

using namespace MachineManagement;

std::list<Machine> GetRegisteredMachines(RemoteAccess& server) {
  constexpr MachineFilter Registered{.ActivityStatus = 2};
  std::list<Common::Guid> ids;
  Call(server, CentralizedMachineManager::MakeGetMachineIDListRequest(Registered, ids));
  // A machine registered without an id can be proven by no service to be that machine, and its
  // record could answer no id asked: it is none of the machines.
  ids.remove(Common::Guid{});
  std::list<Machine> machines;
  Call(server, CentralizedMachineManager::MakeGetMachineListRequest(ids, machines));
  return machines;
}

bool IsCalled(const Machine& machine, std::u16string_view name) {
  // A machine need not have all three, and an empty name must not select those that lack one.
  return !name.empty() && (Utils::EqualsIgnoreCase(name, machine.MachineAddress) ||
                           Utils::EqualsIgnoreCase(name, machine.Info.Name) ||
                           Utils::EqualsIgnoreCase(name, machine.Info.OriginalName) ||
                           std::ranges::count(machine.Info.ResidentialAddresses, name) > 0);
}

bool IsSameMachine(const Machine& one, const Machine& other) {
  return !one.ID.IsNull() && one.ID == other.ID;
}

const Machine& FindTheMachine(const std::list<Machine>& registered, const Common::TypedValue& name,
                              MachineRole role) {
  std::vector<const Machine*> found;
  for (const Machine& machine : registered) {
    if (machine.Info.Role != role || !IsCalled(machine, name.Typed()))
      continue;
    if (std::ranges::any_of(found, [&](const Machine* in) { return IsSameMachine(*in, machine); }))
      continue;
    found.push_back(&machine);
  }
  const Common::AnswerErrors errors{
      .Missing = [](const Common::ShownValue& asked) { return MakeMachineNotFoundError(asked); },
      .Ambiguous =
          [](const Common::ShownValue& asked, const std::vector<const Machine*>& all) {
            std::vector<Machine> machines;
            for (const Machine* each : all)
              machines.push_back(*each);
            // The machines are told by the management server's texts; the name asked is quoted
            // as the line shows it.
            return std::move(
                Common::Error(Code::MachineNameAmbiguous,
                              Format(Msg::MachineNameAmbiguous, asked, DescribeMachines(machines)))
                    .SetSent());
          }};
  return *Common::TheOne(std::move(found), name.Shown(), errors);
}

std::u16string RoleNumberText(MachineRole role) {
  return Common::Utf8ToUtf16(SchemaTypeOf(role).NumberOrName(static_cast<std::uint32_t>(role)));
}

std::u16string DescribeMachine(const Machine& machine) {
  const std::u16string& name =
      machine.Info.Name.empty() ? machine.Info.OriginalName : machine.Info.Name;
  if (name.empty() || name == machine.MachineAddress)
    return u"'" + machine.MachineAddress + u"'";
  if (machine.MachineAddress.empty())
    return u"'" + name + u"'";
  return u"'" + name + u"' (" + machine.MachineAddress + u")";
}

std::u16string DescribeMachines(std::span<const Machine> machines) {
  std::u16string text;
  for (const Machine& machine : machines)
    text += (text.empty() ? u"" : u", ") + DescribeMachine(machine);
  return text;
}

Common::Guid FindMachine(RemoteAccess& server, const Common::TypedValue& name, MachineRole role,
                         TextView& out, const Common::ShownLine& line) {
  const std::list<Machine> machines = GetRegisteredMachines(server);
  out.Write(OwnText(Common::Format(u"Searching '{0}' role='{1}' in machines (size={2})\n",
                                   name.Shown(), RoleNumberText(role), machines.size())));
  // The machines are all looked at before the search is told, so that twins are refused; the
  // lines are those of a search that stops at the one found.
  const Machine* found = nullptr;
  Common::Error refusal;
  try {
    found = &FindTheMachine(machines, name, role);
  } catch (const Common::Error& failure) {
    refusal = failure;
  }
  for (const Machine& machine : machines) {
    out.Write(OwnText(Common::Format(
        u"Matching role='{0}', address='{1}', name='{2}', originalname='{3}'\n",
        RoleNumberText(machine.Info.Role), ShowSent(line, machine.MachineAddress),
        ShowSent(line, machine.Info.Name), ShowSent(line, machine.Info.OriginalName))));
    if (&machine == found) {
      out.Write(OwnText(u"OK\n"));
      return machine.ID;
    }
  }
  if (refusal.GetCode() == Code::MachineNotFound)
    out.Write(OwnText(u"Not found.\n"));
  throw refusal;
}

Common::Error MakeMachineNotFoundError(const Common::ShownValue& name,
                                       Common::ErrorLocation where) {
  return {Code::MachineNotFound, Format(Msg::MachineNotFound, name), where};
}

}  // namespace CommandLine
