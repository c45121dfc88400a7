#include <array>

#include "enterprise/command_line/addons_common/executor_of.h"
#include "enterprise/command_line/klt5/commands/vms/executors.h"
#include "enterprise/command_line/klt5/commands/vms/vm_item.h"
#include "enterprise/command_line/listing/table.h"
#include "enterprise/command_line/options/filter_options.h"
#include "enterprise/migration/instance_browser.h"
#include "messages/columns.h"
#include "messages/vm_commands.h"

namespace CommandLine {
namespace {

constexpr std::size_t PageSize = 100;

constexpr Column Columns[] = {
    {Msg::ColumnGuid, 36},     {Msg::ColumnName, 20},  {Msg::ColumnHost, 20},
    {Msg::ColumnStatus, 10},   {Msg::ColumnState, 20}, {Msg::ColumnAvailableForBackup, 20},
    {Msg::ColumnComments, 20},
};

/// The cells, in the order of the columns; the last holds the operating system.
constexpr std::array<std::u16string (VMItem::*)() const, 7> CellsOfRow = {
    &VMItem::GetGuid,
    &VMItem::GetName,
    &VMItem::GetHostName,
    &VMItem::GetStatus,
    &VMItem::GetState,
    &VMItem::GetAvailableForBackup,
    &VMItem::GetOperatingSystem,
};

/// The filter of each cell but the last, which none has.
struct ListVmsOptions {
  explicit ListVmsOptions(OptionSource& source) {
    Consume(source, Guid, Name, Host, Status, State, AvailableForBackup);
    for (std::size_t column = 0; column < Filters.size(); ++column)
      Filters[column] = ParseFilterValues(*Options[column]);
  }

  /// `row` holds the cells in the order of CellsOfRow.
  bool Matches(const std::vector<std::u16string>& row) const {
    for (std::size_t column = 0; column < Filters.size(); ++column) {
      if (!IsFilterMatch(Filters[column], row[column]))
        return false;
    }
    return true;
  }

  TextListOption Guid{"filter_guid"};
  TextListOption Name{"filter_name"};
  TextListOption Host{"filter_host"};
  TextListOption Status{"filter_status"};
  TextListOption State{"filter_state"};
  TextListOption AvailableForBackup{"filter_available_for_backup"};
  const std::array<const TextListOption*, 6> Options = {&Guid,   &Name,  &Host,
                                                        &Status, &State, &AvailableForBackup};
  std::array<std::vector<std::u16string>, 6> Filters;
};

class ListVmsCommand final : public CommandWith<ListVmsOptions, TargetOnlyRequestExecutor> {
public:
  using CommandWith::CommandWith;

  void Run(RemoteAccess& target, JobExecutionHandler&) const override {
    const auto table = OpenTable(GetViewFactory(), u"vm", Columns);
    const auto browser = CreateInstanceBrowser(target);
    const InstanceQuery machines{.Type = InstanceType::VirtualMachine};
    // A page of machines that the service no longer has is empty, and the listing goes on: it
    // ends only when every id has been asked for.
    while (const std::list<Instance>* page = browser->GetNextInstances(machines, PageSize)) {
      for (const Instance& instance : *page) {
        const VMItem machine(instance);
        std::vector<std::u16string> row;
        row.reserve(CellsOfRow.size());
        for (const auto cell : CellsOfRow)
          row.push_back((machine.*cell)());
        if (Options.Matches(row))
          table->AddRow(std::move(row));
      }
    }
  }
};

}  // namespace

std::unique_ptr<Core::Addon> CreateListVmsExecutor() {
  return MakeExecutorOf<ListVmsCommand>({.Name = "ListVmsExecutor",
                                         .Words = {"list", "vms"},
                                         .Description = Msg::ListVmsDescription,
                                         .Parameters = Msg::ListVmsParameters});
}

}  // namespace CommandLine
