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

using namespace RemovableStorageManagement::Plain;

constexpr Column Columns[] = {
    {Msg::ColumnName, 20}, {Msg::TapeColumnBarcode, 20}, {Msg::TapeColumnLabel, 20},
    {Msg::ColumnType, 20}, {Msg::ColumnGuid, 36},        {Msg::TapeColumnLibrary, 36},
};

constexpr QueryFilter Filters[] = {
    {"filter_library", Slot::LibraryIDKey(), GuidTextIn},
};

constexpr std::size_t LibraryFilter = 0;

using SlotLibrary = IdKeyView<SlotView, &SlotView::LibraryID>;
constexpr ReportKey<SlotLibrary, std::u16string> SlotByLibrary{
    Slot::LibraryIDKey(), &SlotLibrary::Key, Msg::TapeSlotWord, Msg::LibraryIdWord};

std::u16string DescribeSlot(const Por::Unit& row) {
  const SlotView slot(row);
  return NameAndId(slot.DisplayName(), slot.ID());
}

struct ListTapeSlotsOptions {
  explicit ListTapeSlotsOptions(OptionSource& source) {
    Por::Unit pattern = Por::MakePattern(Slot::TypeName());
    Libraries = std::move(ApplyQueryFilters(source, Filters, pattern)[LibraryFilter].Guids);
    Por::Unit byName = Por::Composite();
    byName.AddProperty(Slot::DisplayNameKey(), Por::Unit(u""));
    Report = Dml::WithAscendingSort(Dml::MakeViewSpec(std::move(pattern)), std::move(byName));
  }

  Dml::ViewSpec Report;
  /// Those of "filter_library", which each row must hold to; none when it lets every slot pass.
  GuidsAsked Libraries;
};

constexpr ReportKey<MediaView, std::u16string_view> TapeById{Media::IDKey(), &MediaView::ID,
                                                             Msg::TapeWord, Msg::IdWord};

std::u16string BarcodeOf(const Por::Unit& tape) {
  return TextCell(MediaView(tape).Barcode());
}

std::u16string SlotTypeCell(std::optional<std::uint32_t> type) {
  switch (type.value_or(~0u)) {
    case 0:
      return u"storage";
    case 1:
      return u"drive";
    case 2:
      return u"mail";
    default:
      return {};
  }
}

class ListTapeSlotsCommand final : public CommandWith<ListTapeSlotsOptions, SingleRequestExecutor> {
public:
  using CommandWith::CommandWith;

  void Run(RemoteAccess& target, JobExecutionHandler&) const {
    const KeyedRead::Held holds[] = {AnyRowsOf(SlotByLibrary, Options.Libraries)};
    PrintReportHeld<SlotView>(GetViewFactory(), u"tape_slot", Columns, target, Options.Report,
                              holds, RowNaming{.Describe = DescribeSlot},
                              [&](const SlotView& slot) { return MakeRow(target, slot); });
  }

private:
  /// An occupied slot shows its tape's barcode and label, which a report of their own tells.
  static Cells MakeRow(RemoteAccess& target, const SlotView& slot) {
    // A tape that the report no longer has leaves both cells empty.
    std::u16string barcode, label;
    if (const auto media = slot.MediaID(); media && !media->empty()) {
      const std::optional<Por::Unit> row =
          ReadRowIfAny(target, Por::MakePattern(Media::TypeName()), TapeById,
                       std::u16string(*media), RowNaming{.Describe = BarcodeOf});
      if (row) {
        const MediaView tape(*row);
        barcode = TextCell(tape.Barcode());
        label = TextCell(tape.Label());
      }
    }
    return {TextCell(slot.DisplayName()), std::move(barcode),  std::move(label),
            SlotTypeCell(slot.Type()),    TextCell(slot.ID()), TextCell(slot.LibraryID())};
  }
};

}  // namespace

constexpr ExecutorEntry ListTapeSlotsExecutor = ExecutorOf<ListTapeSlotsCommand, [] {
  return ExecutorInfo{.Name = "ListTapeSlotsExecutor",
                      .Words = {"list", "tape_slots"},
                      .Description = Msg::ListTapeSlotsDescription,
                      .Parameters = Msg::ListTapeSlotsParameters,
                      .Further = "filter_library"};
}>();

}  // namespace CommandLine
