#include "command_shared/listing/report_listing.h"
#include "commands/vms/executors.h"
#include "framework/addons_common/executor_of.h"
#include "framework/utils/time_text.h"
#include "framework/utils/value_text.h"
#include "messages/columns.h"
#include "messages/vm_commands.h"
#include "migration/instance_parameters.h"
#include "migration/vm_utilities.h"

namespace CommandLine {
namespace {

constexpr Column Columns[] = {{Msg::ColumnGuid, 36},
                              {Msg::ColumnName, 20},
                              {Msg::ColumnHost, 20},
                              {Msg::ColumnReplicationTime, 20}};

struct ListReplicasOptions {
  explicit ListReplicasOptions(OptionSource& source) {
    Consume(source, Vm);
    Vm.Validate();
  }

  VMOption Vm;
};

/// Seconds since 1970, as a decimal text; empty for none.
std::u16string ReplicationTimeText(std::optional<std::u16string_view> seconds) {
  if (!seconds || seconds->empty())
    return {};
  return Utils::FormatDateTime(static_cast<std::int64_t>(Utils::ConvertToNumber(*seconds)));
}

Cells MakeRow(const VirtualMachineView& replica) {
  return {Common::GuidToText(replica.ID()), std::u16string(replica.FullPath()),
          std::u16string(replica.Server().value_or(u"")),
          ReplicationTimeText(replica.ReplicationTime())};
}

class ListReplicasCommand final : public CommandWith<ListReplicasOptions, SingleRequestExecutor> {
public:
  using CommandWith::CommandWith;

  void Run(RemoteAccess& target, JobExecutionHandler&) const {
    const Common::Guid machine = ResolveVmOption(target, Options.Vm);
    const auto table = OpenTable(GetViewFactory(), u"replica", Columns);
    std::list<Instance> replicas;
    CreateInstanceBrowser(target)->GetInstances(
        {.Type = InstanceType::VirtualMachine,
         .Requirements = {MakeGuidAttributeRequirement(
             std::u16string(InstanceParameter::SourceMachine), machine)}},
        replicas);
    for (const Instance& replica : replicas)
      table->AddRow(MakeRow(VirtualMachineView(replica)));
  }
};

}  // namespace

constexpr ExecutorEntry ListReplicasExecutor = ExecutorOf<ListReplicasCommand, [] {
  return ExecutorInfo{.Name = "ListReplicasExecutor",
                      .Words = {"list", "replicas"},
                      .Description = Msg::ListReplicasDescription,
                      .Parameters = Msg::ListReplicasParameters};
}>();

}  // namespace CommandLine
