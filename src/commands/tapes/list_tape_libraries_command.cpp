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
    {Msg::ColumnName, 20},
    {Msg::TapeColumnDrives, 20},
    {Msg::TapeColumnSlots, 20},
    {Msg::ColumnGuid, 20},
};

constexpr std::uint32_t DriveType = 0;
constexpr std::uint32_t StorageSlot = 0;
constexpr std::uint32_t MailSlot = 2;

constexpr QueryFilter Filters[] = {
    {"filter_name", Library::DisplayNameKey(), ValueIn<std::u16string, KeepOptionText>},
    {"filter_guid", Library::IDKey(), GuidTextIn},
};

/// Selects the records of the type that belong to the library whose row is being filled.
Por::Unit OfEachLibrary(std::u16string_view typeName, Por::Name libraryKey) {
  Por::Unit pattern = Por::MakePattern(typeName);
  pattern.AddProperty(libraryKey, Por::Unit(u"").AddTrait(Por::Condition::ObjectIDPlaceholder));
  return pattern;
}

Por::Unit MakeLibrariesPattern() {
  Por::Unit drives = OfEachLibrary(Device::TypeName(), Device::LibraryIDKey());
  drives[Device::TypeKey()] = DriveType;
  // The slots that stand for drives are not counted.
  Por::Unit slots = OfEachLibrary(Slot::TypeName(), Slot::LibraryIDKey());
  slots[Slot::TypeKey()].MatchTraitPattern(
      Por::MakeValueInConstraint(std::set<std::uint32_t>{StorageSlot, MailSlot}));

  Por::Unit pattern = Por::MakePattern(Library::TypeName());
  pattern.AddProperty(CountedLibrary::DrivesCountKey(),
                      Por::Unit().AddTrait(Por::Condition::Count, std::move(drives)));
  pattern.AddProperty(CountedLibrary::SlotsCountKey(),
                      Por::Unit().AddTrait(Por::Condition::Count, std::move(slots)));
  return pattern;
}

constexpr std::size_t GuidFilter = 1;

using LibraryId = IdKeyView<LibraryView, &LibraryView::ID>;
constexpr ReportKey<LibraryId, std::u16string> LibraryById{Library::IDKey(), &LibraryId::Key,
                                                           Msg::TapeLibraryWord, Msg::IdWord};

std::u16string DescribeLibrary(const Por::Unit& row) {
  const LibraryView library(row);
  return NameAndId(library.DisplayName(), library.ID());
}

struct ListTapeLibrariesOptions {
  explicit ListTapeLibrariesOptions(OptionSource& source) {
    Por::Unit pattern = MakeLibrariesPattern();
    Ids = std::move(ApplyQueryFilters(source, Filters, pattern)[GuidFilter].Guids);
    Report = Dml::MakeViewSpec(std::move(pattern));
  }

  Dml::ViewSpec Report;
  /// Those of "filter_guid", to which the rows are held; none when it lets every library pass.
  GuidsAsked Ids;
};

/// Empty when the service has not counted; a count of another kind is 0.
std::u16string CountCell(const Por::Unit* count) {
  if (!count)
    return {};
  return NumberCell(std::optional<std::uint64_t>(count->Accept([](const auto& value) {
    using T = std::decay_t<decltype(value)>;
    if constexpr (std::is_integral_v<T> && std::is_unsigned_v<T> && !std::is_same_v<T, bool>)
      return std::uint64_t(value);
    else
      return std::uint64_t(0);
  })));
}

/// A library is known by its name and ID: a row without them fails the listing.
std::u16string Required(const CountedLibraryView& library, Por::Name key) {
  return library.GetUnit()->GetProperty(key).As<std::u16string>();
}

Cells MakeRow(const CountedLibraryView& library) {
  return {Required(library, Library::DisplayNameKey()), CountCell(library.DrivesCount()),
          CountCell(library.SlotsCount()), Required(library, Library::IDKey())};
}

class ListTapeLibrariesCommand final
  : public CommandWith<ListTapeLibrariesOptions, SingleRequestExecutor> {
public:
  using CommandWith::CommandWith;

  void Run(RemoteAccess& target, JobExecutionHandler&) const {
    const KeyedRead::Held holds[] = {OneRowEach(LibraryById, Options.Ids)};
    PrintReportHeld<CountedLibraryView>(GetViewFactory(), u"tape_library", Columns, target,
                                        Options.Report, holds,
                                        RowNaming{.Describe = DescribeLibrary}, MakeRow);
  }
};

}  // namespace

constexpr ExecutorEntry ListTapeLibrariesExecutor = ExecutorOf<ListTapeLibrariesCommand, [] {
  return ExecutorInfo{.Name = "ListTapeLibrariesExecutor",
                      .Words = {"list", "tape_libraries"},
                      .Description = Msg::ListTapeLibrariesDescription,
                      .Parameters = Msg::ListTapeLibrariesParameters,
                      .Further = "filter_guid filter_name"};
}>();

}  // namespace CommandLine
