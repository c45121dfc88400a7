#include "command_shared/listing/report_listing.h"
#include "command_shared/listing/row_filter.h"
#include "commands/vms/executors.h"
#include "framework/addons_common/executor_of.h"
#include "framework/utils/value_text.h"
#include "messages/columns.h"
#include "messages/vm_commands.h"
#include "migration/instance_browser.h"
#include "migration/instance_parameters.h"

namespace CommandLine {
namespace {

constexpr std::size_t PageSize = 100;

constexpr Column Columns[] = {
    {Msg::ColumnGuid, 36},     {Msg::ColumnName, 20},  {Msg::ColumnHost, 20},
    {Msg::ColumnStatus, 10},   {Msg::ColumnState, 20}, {Msg::ColumnAvailableForBackup, 20},
    {Msg::ColumnComments, 20},
};

/// The filter of each column but the last, which none has.
constexpr RowFilter Filters[] = {
    {"filter_guid", 0},   {"filter_name", 1},  {"filter_host", 2},
    {"filter_status", 3}, {"filter_state", 4}, {"filter_available_for_backup", 5},
};

/// "ok", "warning" or "error"; empty for a status that has no word.
std::u16string_view StatusWord(std::uint32_t status) {
  switch (status) {
    case 0:
    case 1:
    case 2:
      return u"ok";
    case 3:
      return u"warning";
    case 4:
      return u"error";
    default:
      return {};
  }
}

/// The last column, "Comments", holds the operating system. Every machine is available for backup.
Cells MakeRow(const VirtualMachineView& machine) {
  // Each text is made in its place, since the braces of an initializer list would copy it.
  Cells cells;
  cells.reserve(std::size(Columns));
  cells.push_back(Common::GuidToText(machine.ID()));
  cells.emplace_back(machine.Name().value_or(u""));
  cells.emplace_back(machine.HostName().value_or(u""));
  cells.emplace_back(StatusWord(machine.BackupStatus()));
  cells.emplace_back(machine.State().value_or(u""));
  cells.push_back(Utils::BoolToText(true));
  cells.emplace_back(machine.OperatingSystem().value_or(u""));
  return cells;
}

struct ListVmsOptions {
  explicit ListVmsOptions(OptionSource& source) : Rows(source, Filters) {}

  RowFilters Rows;
};

class ListVmsCommand final : public CommandWith<ListVmsOptions, TargetOnlyRequestExecutor> {
public:
  using CommandWith::CommandWith;

  void Run(RemoteAccess& target, JobExecutionHandler&) const {
    const auto table = OpenTable(GetViewFactory(), u"vm", Columns);
    const auto browser = CreateInstanceBrowser(target);
    const InstanceQuery machines{.Type = InstanceType::VirtualMachine};
    // A page of machines that the service no longer has is empty, and the listing goes on: it
    // ends only when every id has been asked for.
    while (const std::list<Instance>* page = browser->GetNextInstances(machines, PageSize)) {
      for (const Instance& instance : *page) {
        Cells row = MakeRow(VirtualMachineView(instance));
        if (Options.Rows.Matches(row))
          table->AddRow(std::move(row));
      }
    }
  }
};

}  // namespace

constexpr ExecutorEntry ListVmsExecutor = ExecutorOf<ListVmsCommand, [] {
  return ExecutorInfo{.Name = "ListVmsExecutor",
                      .Words = {"list", "vms"},
                      .Description = Msg::ListVmsDescription,
                      .Parameters = Msg::ListVmsParameters,
                      .Further =
                          "filter_available_for_backup filter_guid filter_host filter_name "
                          "filter_state filter_status"};
}>();

}  // namespace CommandLine
