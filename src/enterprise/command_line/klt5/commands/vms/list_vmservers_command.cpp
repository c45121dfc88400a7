#include <array>
#include <cstdint>

#include "core/common/number_text.h"
#include "enterprise/command_line/addons_common/executor_of.h"
#include "enterprise/command_line/host_api/item_provider.h"
#include "enterprise/command_line/klt5/commands/vms/executors.h"
#include "enterprise/command_line/listing/table.h"
#include "enterprise/command_line/options/filter_options.h"
#include "enterprise/command_line/utils/request_options.h"
#include "messages/columns.h"
#include "messages/vm_commands.h"

namespace CommandLine {
namespace {

using Gtob::Gxt::Item;
using Gtob::Gxt::ItemKey;

constexpr Column Columns[] = {
    {Msg::ColumnName, 20}, {Msg::ColumnMachines, 20}, {Msg::ColumnGuid, 36}, {Msg::ColumnType, 20}};

/// The servers and clusters are the children of this item, as the tree of existing machines shows
/// it.
ItemKey HostsAndClusters() {
  return Gtob::Gxt::WithProjectionTag(
      {u"3DEE1443-C0EA-4607-832E-29F80D1AA38F", "mms::vm::hosts_and_clusters"},
      "gct::vms::existing");
}

/// "standalone" or "cluster"; empty for any other item.
std::u16string TypeOf(const ItemKey& key) {
  if (key.GetItemType() == "mms::vm::server")
    return u"standalone";
  if (key.GetItemType() == "mms::vm::cluster")
    return u"cluster";
  return {};
}

struct ListVmServersOptions {
  explicit ListVmServersOptions(OptionSource& source) {
    Consume(source, Name, Machines, Guid, Type);
    Filters = {ParseFilterValues(Name), ParseFilterValues(Machines), ParseFilterValues(Guid),
               ParseFilterValues(Type)};
  }

  /// The cells are those of the columns.
  bool Matches(const std::array<std::u16string, 4>& cells) const {
    for (std::size_t column = 0; column < cells.size(); ++column) {
      if (!IsFilterMatch(Filters[column], cells[column]))
        return false;
    }
    return true;
  }

  TextListOption Name{"filter_name"};
  TextListOption Machines{"filter_machines"};
  TextListOption Guid{"filter_guid"};
  TextListOption Type{"filter_type"};
  std::array<std::vector<std::u16string>, 4> Filters;
};

class ListVmServersCommand final : public CommandWith<ListVmServersOptions, SingleRequestExecutor> {
public:
  using CommandWith::CommandWith;

  void Run(RemoteAccess& target, JobExecutionHandler&) const override {
    const auto table = OpenTable(GetViewFactory(), u"server", Columns);
    ItemProvider& items = target.GetItemProvider();
    const Por::SharedUnit context = RequestOptions(target).GetUnit();
    // A failed count ends the listing: its rows would not show what the server holds.
    Common::Error failure;
    const auto print = [&](const Item& server) {
      std::uint64_t machines = 0;
      failure = items.BrowseChildren(server.ID, context, [&machines](const Item&) {
        ++machines;
        return false;
      });
      if (failure)
        return true;
      std::array<std::u16string, 4> cells = {server.DisplayedName, Common::ToDecimalText(machines),
                                             server.ID.GetLocalID(), TypeOf(server.ID)};
      if (Options.Matches(cells))
        table->AddRow({cells.begin(), cells.end()});
      return false;
    };
    items.BrowseChildren(HostsAndClusters(), context, print).ThrowIfFailed();
    failure.ThrowIfFailed();
  }
};

}  // namespace

std::unique_ptr<Core::Addon> CreateListVmServersExecutor() {
  return MakeExecutorOf<ListVmServersCommand>({.Name = "ListVmServersExecutor",
                                               .Words = {"list", "vmservers"},
                                               .Description = Msg::ListVmServersDescription,
                                               .Parameters = Msg::ListVmServersParameters});
}

}  // namespace CommandLine
