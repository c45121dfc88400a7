/*
 * Lists the children of one fixed item as a table, with a machine count for each. Run walks two
 * levels: the outer walk visits the servers and clusters, and an inner walk counts the children of
 * each. The finished row is tested against the filters that ListVmServersOptions has read and is
 * added only if it matches.
 */
#include <cstdint>

#include "base/common/number_text.h"
#include "command_shared/listing/report_listing.h"
#include "command_shared/listing/row_filter.h"
#include "commands/vms/executors.h"
#include "framework/addons_common/executor_of.h"
#include "framework/host_api/item_provider.h"
#include "framework/utils/request_options.h"
#include "messages/columns.h"
#include "messages/vm_commands.h"

namespace CommandLine {
namespace {

using Gtob::Gxt::Item;
using Gtob::Gxt::ItemKey;

// The place in this array is the column's number. Filters refers to it by index and Run fills its
// cells in the same order, so the three must change together.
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

/// The number of machines is filtered as its decimal text.
constexpr RowFilter Filters[] = {
    {"filter_name", 0}, {"filter_machines", 1}, {"filter_guid", 2}, {"filter_type", 3}};

struct ListVmServersOptions {
  explicit ListVmServersOptions(OptionSource& source) : Rows(source, Filters) {}

  RowFilters Rows;
};

class ListVmServersCommand final : public CommandWith<ListVmServersOptions, SingleRequestExecutor> {
public:
  using CommandWith::CommandWith;

  void Run(RemoteAccess& target, JobExecutionHandler&) const {
    const auto table = OpenTable(GetViewFactory(), u"server", Columns);
    ItemProvider& items = target.GetItemProvider();
    const Por::SharedUnit context = RequestOptions(target).GetUnit();
    // A failed count ends the listing: its rows would not show what the server holds.
    Common::Error failure;
    const auto print = [&](const Item& server) {
      std::uint64_t machines = 0;
      // Returning false goes on to the next child, so a server with three children ends at 3.
      // Every child counts, whatever its type.
      failure = items.BrowseChildren(server.ID, context, [&machines](const Item&) {
        ++machines;
        return false;
      });
      // True stops the outer walk. Going on would let the next server's count overwrite this
      // error.
      if (failure)
        return true;
      Cells row = {server.DisplayedName, Common::ToDecimalText(machines), server.ID.GetLocalID(),
                   TypeOf(server.ID)};
      if (Options.Rows.Matches(row))
        table->AddRow(std::move(row));
      return false;
    };
    items.BrowseChildren(HostsAndClusters(), context, print).ThrowIfFailed();
    // The outer walk was stopped on request, which need not make it a failure, so the error of the
    // count is raised by itself.
    failure.ThrowIfFailed();
  }
};

}  // namespace

constexpr ExecutorEntry ListVmServersExecutor = ExecutorOf<ListVmServersCommand, [] {
  return ExecutorInfo{.Name = "ListVmServersExecutor",
                      .Words = {"list", "vmservers"},
                      .Description = Msg::ListVmServersDescription,
                      .Parameters = Msg::ListVmServersParameters,
                      .Further = "filter_guid filter_machines filter_name filter_type"};
}>();

}  // namespace CommandLine
