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

// The manufacturer is matched against the name that the service shows for a drive. "single" is
// sent as a library like any other: the service knows it. So the drives are held to the ids asked,
// and to the libraries asked unless "single" is one of them: a single drive belongs to none, and
// its LibraryID is whatever the service writes for that.
constexpr QueryFilter Filters[] = {
    {"filter_library", Device::LibraryIDKey(), ValueIn<std::u16string, KeepOptionText>},
    {"filter_manufacturer", Device::DisplayNameKey(), ValueIn<std::u16string, KeepOptionText>},
    {"filter_guid", Device::IDKey(), ValueIn<std::u16string, KeepOptionText>},
    {"filter_available", Device::IsAvailableKey(),
     ValueIn<bool, ConvertOptionTrueFalseValueToBool>},
};

constexpr std::size_t LibraryFilter = 0;
constexpr std::size_t GuidFilter = 2;

constexpr ReportKey<DeviceView, std::u16string_view> DriveById{Device::IDKey(), &DeviceView::ID,
                                                               Msg::TapeDriveWord, Msg::IdWord};
constexpr ReportKey<DeviceView, std::u16string_view> DriveByLibrary{
    Device::LibraryIDKey(), &DeviceView::LibraryID, Msg::TapeDriveWord, Msg::LibraryIdWord};

/// Whether the libraries asked include the single drives, in any letter case, as the service may
/// read it.
bool AsksForSingleDrives(const std::vector<std::u16string>& libraries) {
  return std::ranges::any_of(libraries, [](const std::u16string& library) {
    return Utils::EqualsIgnoreCase(library, u"single");
  });
}

std::u16string DescribeDrive(const Por::Unit& row) {
  const DeviceView drive(row);
  return NameAndId(drive.DevicePath(), drive.ID());
}

struct ListTapeDrivesOptions {
  explicit ListTapeDrivesOptions(OptionSource& source) {
    Pattern[Device::TypeKey()] = DriveType;
    auto values = ApplyQueryFilters(source, Filters, Pattern);
    Ids = std::move(values[GuidFilter]);
    if (!AsksForSingleDrives(values[LibraryFilter]))
      Libraries = std::move(values[LibraryFilter]);
  }

  Por::Unit Pattern = Por::MakePattern(Device::TypeName());
  /// Those of "filter_guid", to which the rows are held; none when it lets every drive pass.
  std::vector<std::u16string> Ids;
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

  void Run(RemoteAccess& target, JobExecutionHandler&) const override {
    const KeyedRead::Held holds[] = {
        OneRowEach(DriveById, std::span<const std::u16string>(Options.Ids)),
        AnyRowsOf(DriveByLibrary, std::span<const std::u16string>(Options.Libraries))};
    PrintReportHeld<DeviceView>(GetViewFactory(), u"tape_drive", Columns, target,
                                Dml::MakeViewSpec(Options.Pattern), holds,
                                RowNaming{.Describe = DescribeDrive}, MakeRow);
  }
};

}  // namespace

constexpr ExecutorEntry ListTapeDrivesExecutor =
    ExecutorOf<ListTapeDrivesCommand>({.Name = "ListTapeDrivesExecutor",
                                       .Words = {"list", "tape_drives"},
                                       .Description = Msg::ListTapeDrivesDescription,
                                       .Parameters = Msg::ListTapeDrivesParameters});

}  // namespace CommandLine
