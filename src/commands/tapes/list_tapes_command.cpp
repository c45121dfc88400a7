#include "command_shared/listing/query_filter.h"
#include "command_shared/listing/report_listing.h"
#include "commands/tapes/executors.h"
#include "commands/tapes/tape_cells.h"
#include "framework/addons_common/executor_of.h"
#include "framework/options/bool_options.h"
#include "framework/report_reading/report_reading.h"
#include "framework/utils/string_utils.h"
#include "messages/columns.h"
#include "messages/report_reads.h"
#include "messages/tape_commands.h"
#include "types/removable_storage.h"

namespace CommandLine {
namespace {

using RemovableStorageManagement::Plain::Media;
using RemovableStorageManagement::Plain::MediaView;

constexpr Column Columns[] = {
    {Msg::TapeColumnLabel, 20},  {Msg::TapeColumnBarcode, 20}, {Msg::ColumnLocation, 20},
    {Msg::ColumnState, 10},      {Msg::ColumnType, 10},        {Msg::TapeColumnDescription, 20},
    {Msg::ColumnOccupied, 20},   {Msg::ColumnFree, 10},        {Msg::TapeColumnRewrites, 20},
    {Msg::TapeColumnOnline, 20}, {Msg::ColumnGuid, 36},        {Msg::TapeColumnPool, 10},
};

/// "idle", in any letter case, is the state of a tape that nothing uses; every other word means
/// in use.
std::uint32_t ToTapeState(std::u16string_view word) {
  return Utils::EqualsIgnoreCase(word, u"idle") ? 0u : 1u;
}

constexpr QueryFilter Filters[] = {
    {"filter_guid", Media::IDKey(), GuidTextIn},
    {"filter_state", Media::StateKey(), ValueIn<std::uint32_t, ToTapeState>},
    {"filter_online", Media::IsOnlineKey(), ValueIn<bool, ConvertOptionTrueFalseValueToBool>},
    {"filter_pool", Media::PoolIDKey(), GuidTextIn},
};

constexpr std::size_t GuidFilter = 0;
constexpr std::size_t PoolFilter = 3;

using TapeId = IdKeyView<MediaView, &MediaView::ID>;
using TapePool = IdKeyView<MediaView, &MediaView::PoolID>;
constexpr ReportKey<TapeId, std::u16string> TapeById{Media::IDKey(), &TapeId::Key, Msg::TapeWord,
                                                     Msg::IdWord};
constexpr ReportKey<TapePool, std::u16string> TapeByPool{Media::PoolIDKey(), &TapePool::Key,
                                                         Msg::TapeWord, Msg::PoolIdWord};

std::u16string DescribeTape(const Por::Unit& row) {
  const MediaView tape(row);
  return NameAndId(tape.Label(), tape.ID());
}

struct ListTapesOptions {
  explicit ListTapesOptions(OptionSource& source) {
    Por::Unit pattern = Por::MakePattern(Media::TypeName());
    auto restricting = ApplyQueryFilters(source, Filters, pattern);
    Ids = std::move(restricting[GuidFilter].Guids);
    Pools = std::move(restricting[PoolFilter].Guids);
    Report = Dml::MakeViewSpec(std::move(pattern));
  }

  Dml::ViewSpec Report;
  /// Those of "filter_guid", to which the rows are held; none when it lets every tape pass.
  GuidsAsked Ids;
  /// Those of "filter_pool", which each row must hold to; none when it lets every tape pass.
  GuidsAsked Pools;
};

Cells MakeRow(const MediaView& tape) {
  const auto state = tape.State();
  return {TextCell(tape.Label()),
          TextCell(tape.Barcode()),
          TextCell(tape.SlotID()),
          state ? std::u16string(*state == 0 ? u"idle" : u"in use") : std::u16string(),
          NumberCell(tape.Type()),
          TextCell(tape.Description()),
          NumberCell(tape.OccupiedSpace()),
          NumberCell(tape.FreeSize()),
          NumberCell(tape.RewritesCount()),
          TrueFalseCell(tape.IsOnline()),
          TextCell(tape.ID()),
          TextCell(tape.PoolID())};
}

class ListTapesCommand final : public CommandWith<ListTapesOptions, SingleRequestExecutor> {
public:
  using CommandWith::CommandWith;

  void Run(RemoteAccess& target, JobExecutionHandler&) const {
    const KeyedRead::Held holds[] = {OneRowEach(TapeById, Options.Ids),
                                     AnyRowsOf(TapeByPool, Options.Pools)};
    PrintReportHeld<MediaView>(GetViewFactory(), u"tape", Columns, target, Options.Report, holds,
                               RowNaming{.Describe = DescribeTape}, MakeRow);
  }
};

}  // namespace

constexpr ExecutorEntry ListTapesExecutor = ExecutorOf<ListTapesCommand, [] {
  return ExecutorInfo{.Name = "ListTapesExecutor",
                      .Words = {"list", "tapes"},
                      .Description = Msg::ListTapesDescription,
                      .Parameters = Msg::ListTapesParameters,
                      .Further = "filter_guid filter_online filter_pool filter_state"};
}>();

}  // namespace CommandLine
