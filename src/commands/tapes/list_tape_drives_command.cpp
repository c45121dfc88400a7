#include <algorithm>

#include "command_shared/listing/query_filter.h"
#include "command_shared/listing/report_listing.h"
#include "commands/tapes/executors.h"
#include "commands/tapes/tape_cells.h"
#include "framework/addons_common/executor_of.h"
#include "framework/options/bool_options.h"
#include "framework/report_reading/report_reading.h"
#include "framework/utils/string_utils.h"
#include "framework/utils/value_text.h"
#include "messages/columns.h"
#include "messages/report_reads.h"
#include "messages/tape_commands.h"
#include "types/removable_storage.h"

namespace CommandLine {
namespace {

using RemovableStorageManagement::Plain::Device;
using RemovableStorageManagement::Plain::DeviceView;

/// The devices of this type are the drives.
constexpr std::uint32_t DriveType = 0;

constexpr Column Columns[] = {
    {Msg::TapeColumnManufacturer, 20},
    {Msg::TapeColumnModel, 20},
    {Msg::TapeColumnFirmware, 20},
    {Msg::TapeColumnSerial, 20},
    {Msg::TapeColumnAvailable, 10},
    {Msg::TapeColumnDevice, 20},
    {Msg::ColumnGuid, 36},
    {Msg::TapeColumnLibrary, 20},
};

/// The word of "filter_library" that asks for the drives that no library holds.
constexpr std::u16string_view SingleDrives = u"single";

bool IsSingleDrives(std::u16string_view library) {
  return Utils::EqualsIgnoreCase(library, SingleDrives);
}

/// The libraries are GUIDs, asked as GuidTextIn asks them, but for "single", which is sent as
/// typed.
std::optional<Por::ValueConstraint> LibraryIn(const TextListOption& option, FilterValues&) {
  std::set<std::u16string> values;
  ForEachFilterValue(option, [&](std::u16string_view text, const Common::ShownOnAsking&) {
    if (IsSingleDrives(text))
      values.emplace(text);
    else
      values.merge(GuidSpellings(text));
  });
  if (values.empty())
    return std::nullopt;
  return Por::MakeValueInConstraint(values);
}

// The manufacturer is matched against the name that the service shows for a drive. "single" is
// sent as a library like any other: the service knows it. So the drives are held to the ids asked,
// and to the libraries asked unless "single" is one of them: a single drive belongs to none, and
// its LibraryID is whatever the service writes for that.
constexpr QueryFilter Filters[] = {
    {"filter_library", Device::LibraryIDKey(), LibraryIn},
    {"filter_manufacturer", Device::DisplayNameKey(), ValueIn<std::u16string, KeepOptionText>},
    {"filter_guid", Device::IDKey(), GuidTextIn},
    {"filter_available", Device::IsAvailableKey(),
     ValueIn<bool, ConvertOptionTrueFalseValueToBool>},
};

constexpr std::size_t LibraryFilter = 0;
constexpr std::size_t GuidFilter = 2;

using DriveId = IdKeyView<DeviceView, &DeviceView::ID>;
using DriveLibrary = IdKeyView<DeviceView, &DeviceView::LibraryID>;
constexpr ReportKey<DriveId, std::u16string> DriveById{Device::IDKey(), &DriveId::Key,
                                                       Msg::TapeDriveWord, Msg::IdWord};
constexpr ReportKey<DriveLibrary, std::u16string> DriveByLibrary{
    Device::LibraryIDKey(), &DriveLibrary::Key, Msg::TapeDriveWord, Msg::LibraryIdWord};

std::u16string DescribeDrive(const Por::Unit& row) {
  const DeviceView drive(row);
  return NameAndId(drive.DevicePath(), drive.ID());
}

struct ListTapeDrivesOptions {
  explicit ListTapeDrivesOptions(OptionSource& source) {
    Por::Unit pattern = Por::MakePattern(Device::TypeName());
    pattern[Device::TypeKey()] = DriveType;
    auto values = ApplyQueryFilters(source, Filters, pattern);
    Ids = std::move(values[GuidFilter].Guids);
    // The single drives are asked for in any letter case, as the service may read it.
    if (std::ranges::none_of(values[LibraryFilter].Texts, IsSingleDrives))
      Libraries = GuidKeys(values[LibraryFilter].Texts);
    Report = Dml::MakeViewSpec(std::move(pattern));
  }

  Dml::ViewSpec Report;
  /// Those of "filter_guid", to which the rows are held; none when it lets every drive pass.
  GuidsAsked Ids;
  /// Those of "filter_library", to which the rows are held; none when it lets every drive pass, or
  /// asks for the single drives too.
  std::vector<std::u16string> Libraries;
};

Cells MakeRow(const DeviceView& drive) {
  const auto available = drive.IsAvailable();
  return {TextCell(drive.Vendor()),
          TextCell(drive.Product()),
          TextCell(drive.Revision()),
          TextCell(drive.SerialNumber()),
          available ? Utils::BoolToText(*available) : std::u16string(),
          TextCell(drive.DevicePath()),
          TextCell(drive.ID()),
          TextCell(drive.LibraryID())};
}

class ListTapeDrivesCommand final
  : public CommandWith<ListTapeDrivesOptions, SingleRequestExecutor> {
public:
  using CommandWith::CommandWith;

  void Run(RemoteAccess& target, JobExecutionHandler&) const {
    const KeyedRead::Held holds[] = {
        OneRowEach(DriveById, Options.Ids),
        AnyRowsOf(DriveByLibrary, std::span<const std::u16string>(Options.Libraries))};
    PrintReportHeld<DeviceView>(GetViewFactory(), u"tape_drive", Columns, target, Options.Report,
                                holds, RowNaming{.Describe = DescribeDrive}, MakeRow);
  }
};

}  // namespace

constexpr ExecutorEntry ListTapeDrivesExecutor = ExecutorOf<ListTapeDrivesCommand, [] {
  return ExecutorInfo{.Name = "ListTapeDrivesExecutor",
                      .Words = {"list", "tape_drives"},
                      .Description = Msg::ListTapeDrivesDescription,
                      .Parameters = Msg::ListTapeDrivesParameters,
                      .Further = "filter_available filter_guid filter_library filter_manufacturer"};
}>();

}  // namespace CommandLine
