#include "command_shared/listing/query_filter.h"
#include "command_shared/listing/report_listing.h"
#include "commands/tapes/executors.h"
#include "commands/tapes/tape_cells.h"
#include "framework/addons_common/executor_of.h"
#include "framework/report_reading/report_reading.h"
#include "messages/columns.h"
#include "messages/report_reads.h"
#include "messages/tape_commands.h"
#include "types/removable_storage.h"

namespace CommandLine {
namespace {

using RemovableStorageManagement::Plain::Pool;
using RemovableStorageManagement::Plain::PoolView;

constexpr Column Columns[] = {
    {Msg::TapeColumnLabel, 20},  {Msg::TapeColumnReplenishable, 20}, {Msg::TapeColumnRewrites, 36},
    {Msg::TapeColumnBackup, 36}, {Msg::TapeColumnFull, 36},          {Msg::ColumnGuid, 36},
};

constexpr QueryFilter Filters[] = {
    {"filter_guid", Pool::IDKey(), GuidTextIn},
};

constexpr std::size_t GuidFilter = 0;

using PoolId = IdKeyView<PoolView, &PoolView::ID>;
constexpr ReportKey<PoolId, std::u16string> PoolById{Pool::IDKey(), &PoolId::Key, Msg::TapePoolWord,
                                                     Msg::IdWord};

std::u16string DescribePool(const Por::Unit& row) {
  const PoolView pool(row);
  return NameAndId(pool.DisplayName(), pool.ID());
}

struct ListTapePoolsOptions {
  explicit ListTapePoolsOptions(OptionSource& source) {
    Por::Unit pattern = Por::MakePattern(Pool::TypeName());
    Ids = std::move(ApplyQueryFilters(source, Filters, pattern)[GuidFilter].Guids);
    Report = Dml::MakeViewSpec(std::move(pattern));
  }

  Dml::ViewSpec Report;
  /// Those of "filter_guid", to which the rows are held; none when it lets every pool pass.
  GuidsAsked Ids;
};

/// "4, <pool>": after so many events a tape moves to that pool. A rule that counts nothing is off.
std::u16string RuleCell(std::optional<std::uint32_t> count,
                        std::optional<std::u16string_view> pool) {
  if (!count || !pool || *count == 0)
    return {};
  return NumberCell(count) + u", " + std::u16string(*pool);
}

Cells MakeRow(const PoolView& pool) {
  return {TextCell(pool.DisplayName()),
          TrueFalseCell(pool.Replenishable()),
          RuleCell(pool.MediaRewritesCount(), pool.PoolIDForRewritedMedia()),
          RuleCell(pool.MediaBackupsCount(), pool.PoolIDForBackupedMedia()),
          TextCell(pool.PoolIDForFullMedia()),
          TextCell(pool.ID())};
}

class ListTapePoolsCommand final : public CommandWith<ListTapePoolsOptions, SingleRequestExecutor> {
public:
  using CommandWith::CommandWith;

  void Run(RemoteAccess& target, JobExecutionHandler&) const {
    const KeyedRead::Held holds[] = {OneRowEach(PoolById, Options.Ids)};
    PrintReportHeld<PoolView>(GetViewFactory(), u"pool", Columns, target, Options.Report, holds,
                              RowNaming{.Describe = DescribePool}, MakeRow);
  }
};

}  // namespace

constexpr ExecutorEntry ListTapePoolsExecutor = ExecutorOf<ListTapePoolsCommand, [] {
  return ExecutorInfo{.Name = "ListTapePoolsExecutor",
                      .Words = {"list", "tape_pools"},
                      .Description = Msg::ListTapePoolsDescription,
                      .Parameters = Msg::ListTapePoolsParameters,
                      .Further = "filter_guid"};
}>();

}  // namespace CommandLine
