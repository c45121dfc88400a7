#include <list>

#include "base/common/number_text.h"
#include "command_shared/listing/table.h"
#include "commands/machines/built_in_groups.h"
#include "commands/machines/executors.h"
#include "framework/addons_common/executor_of.h"
#include "framework/options/value_options.h"
#include "framework/utils/execute_request.h"
#include "framework/utils/value_text.h"
#include "interfaces/group.h"
#include "messages/columns.h"

namespace CommandLine {
namespace {

using namespace GroupManagement;

constexpr Column Columns[] = {
    {Msg::ColumnName, 20},        {Msg::ColumnMachines, 20}, {Msg::ColumnType, 20},
    {Msg::ColumnDescription, 20}, {Msg::ColumnGuid, 20},
};

struct ListMachineGroupsOptions {
  explicit ListMachineGroupsOptions(OptionSource& source) { Consume(source, Parent); }

  StrictGuidOption Parent{"parent_id"};
};

/// The records of the groups of these ids, in the server's order; a group that the server no
/// longer has is left out. The request refuses a record of an id that was not asked, and two of
/// one id: the listing would show a group as another. The all-zero id is none: a record that
/// carries it could answer no id asked, and no command can name it, so it is not asked for.
std::list<Group> GetGroups(RemoteAccess& target, std::list<Common::Guid> ids) {
  ids.remove(Common::Guid{});
  std::list<Group> groups;
  Call(target, GroupManager::MakeGetListRequest(ids, groups));
  return groups;
}

/// The direct subgroups of the parent; none when the server has no such group.
std::list<Group> GetSubgroups(RemoteAccess& target, const std::list<Group>& groups,
                              const Common::Guid& parent) {
  const auto found =
      std::ranges::find_if(groups, [&](const Group& group) { return group.ID == parent; });
  if (found == groups.end())
    return {};
  return GetGroups(target, found->Subgroups);
}

std::vector<std::u16string> MakeRow(const Group& group) {
  const bool isStatic = group.Condition.empty();
  const std::size_t machines = isStatic ? group.Members.size() : group.DynamicMembers.size();
  std::u16string type = IsBuiltInGroup(group.ID) ? u"built-in" : isStatic ? u"static" : u"dynamic";
  return {group.Name, Common::ToDecimalText(machines), std::move(type), group.Description,
          Utils::GuidToText(group.ID)};
}

class ListMachineGroupsCommand final : public CommandWith<ListMachineGroupsOptions> {
public:
  using CommandWith::CommandWith;

  void Run(RemoteAccess& target, JobExecutionHandler&) const {
    std::list<Common::Guid> ids;
    Call(target, GroupManager::MakeGetIDsRequest(GroupFilter{}, ids));
    std::list<Group> groups = GetGroups(target, ids);
    if (const auto& parent = Options.Parent.Optional())
      groups = GetSubgroups(target, groups, *parent);

    // The rows come in the server's order.
    const auto table = OpenTable(GetViewFactory(), u"group", Columns);
    for (const Group& group : groups)
      table->AddRow(MakeRow(group));
  }
};

}  // namespace

constexpr ExecutorEntry ListMachineGroupsExecutor = ExecutorOf<ListMachineGroupsCommand, [] {
  return ExecutorInfo{
      .Name = "ListMachineGroupExecutor", .Words = {"list", "machine_groups"}, .Hidden = true};
}>();

}  // namespace CommandLine
