/*
 * Lists disks, each followed by its volumes and free spaces, in one shared table.
 * DiskConsumer::Consume takes one item, prints it if it is a disk, and browses its children into a
 * VolumeConsumer made for that disk. The item types decide what is printed, and a NumberVolume
 * decides how volumes are numbered. Dynamic volumes hang under a root item of their own, which
 * gets a heading instead of a row.
 */
#include "enterprise/command_line/listing/disk_printer.h"

#include <charconv>
#include <memory>
#include <optional>

#include "core/common/safe_assert.h"
#include "core/common/text_conversion.h"
#include "enterprise/command_line/listing/volume_item.h"
#include "enterprise/command_support/machine_helpers/drive_item.h"
#include "enterprise/common/por/errors.h"
#include "messages/disk_listing.h"
#include "types/disk.h"

namespace CommandLine {
namespace {

using Gtob::Gxt::Item;

constexpr std::string_view DiskTypes[] = {"mms::disk::disk", "mms::vm::disk"};
constexpr std::string_view VolumeTypes[] = {"mms::disk::volume", "mms::vm::volume"};
constexpr std::string_view FreeSpaceTypes[] = {"mms::disk::free_space", "mms::vm::free_space"};
constexpr std::string_view DynamicVolumesRootType = "mms::disk::volumes_root";

// VolumeItem::GetNumber fills these in: {0} is the displayed name, {1} the disk number and {2} the
// volume or free space number. Volume 3 of disk 2 prints as "2-3", and dynamic volume 5 as "Dyn5".
constexpr std::u16string_view BasicVolumePattern = u"{1}-{2}";
constexpr std::u16string_view BasicFreeSpacePattern = u"{0}-{1}-{2}";
constexpr std::u16string_view DynamicVolumePattern = u"Dyn{2}";
constexpr std::u16string_view DynamicFreeSpacePattern = u"{0}-Dyn";

/// The dynamic volumes of a machine are listed as if they were on this disk.
constexpr std::uint32_t DynamicDiskNumber = 1;

template <std::size_t N>
bool IsOneOf(const std::string& type, const std::string_view (&types)[N]) {
  for (const std::string_view each : types) {
    if (type == each)
      return true;
  }
  return false;
}

/// Gives each volume of a disk its number.
class NumberVolume {
public:
  virtual ~NumberVolume() = default;
  // Called once for each volume, in the order of delivery, so an implementation may keep count.
  virtual std::uint32_t AssignNumber(const Item& volume) = 0;
};

/// 1, 2, ... in the order of delivery.
class SequentialNumberVolume final : public NumberVolume {
public:
  // Free spaces do not advance this counter. Each disk gets a new object, so the numbers start at
  // 1 again.
  std::uint32_t AssignNumber(const Item&) override { return ++Counter; }

private:
  std::uint32_t Counter = 0;
};

/// The number of the operating system.
class OssNumberVolume final : public NumberVolume {
public:
  std::uint32_t AssignNumber(const Item& volume) override {
    // A volume without a number gets 0.
    return DiskManagement::VolumeRowView(volume.Attributes.get()).VolumeNumber().value_or(0);
  }
};

/// The number in the first alternative name "Dyn<number>". Without a number above 0, the number
/// is 0, or whatever was read, and the flaw is reported.
class AltNameNumberVolume final : public NumberVolume {
public:
  std::uint32_t AssignNumber(const Item& volume) override {
    // Without the names there is no number to give: that fails the listing.
    const Por::Unit* field =
        DiskManagement::VolumeRowView(volume.Attributes.get()).AlternativeNames();
    if (!field)
      throw Por::MakeElementNotFoundError(DiskManagement::VolumeRow::AlternativeNamesKey());
    const Por::Array& names = field->As<Por::Array>();
    std::int32_t index = 0;
    // The first name with the prefix decides, even if no number can be read from it: "E:", "Dyn12"
    // gives 12.
    for (const Por::Unit& name : names) {
      const auto* text = name.AsIf<std::u16string>();
      if (text && text->starts_with(u"Dyn")) {
        index = ReadNumber(text->substr(3));
        break;
      }
    }
    SAFE_ASSERT(index > 0);
    // A negative number survives the cast: "Dyn-3" becomes 4294967293 here, and
    // VolumeItem::GetNumber casts it back and prints -3.
    return static_cast<std::uint32_t>(index);
  }

private:
  /// Leading blanks and a sign are taken; what follows the digits is not. No digits, or a number
  /// beyond 32 bits, read as 0.
  static std::int32_t ReadNumber(std::u16string_view text) {
    // `rest` is a view into this string, which must outlive it.
    const std::string digits = Common::Utf16ToUtf8(text);
    std::string_view rest = digits;
    // std::from_chars skips no blanks and takes no plus sign, so both are removed by hand; it
    // reads a minus sign itself.
    while (!rest.empty() && (rest.front() == ' ' || (rest.front() >= '\t' && rest.front() <= '\r')))
      rest.remove_prefix(1);
    if (rest.starts_with('+'))
      rest.remove_prefix(1);
    std::int32_t number = 0;
    const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), number);
    return error == std::errc() ? number : 0;
  }
};

/// Prints the volumes and free spaces of one disk.
class VolumeConsumer {
public:
  // Keeps references to the table and the settings, so both must outlive this object.
  VolumeConsumer(std::unique_ptr<NumberVolume> numbering, std::uint32_t diskNumber,
                 TablePrinter& table, const DiskPrintSettings& settings, std::uint32_t sectorSize,
                 std::u16string_view volumePattern, std::u16string_view freeSpacePattern)
    : Numbering(std::move(numbering)),
      DiskNumber(diskNumber),
      Table(table),
      Settings(settings),
      SectorSize(sectorSize),
      VolumePattern(volumePattern),
      FreeSpacePattern(freeSpacePattern) {}

  // Items of other types are passed over in silence. The result is false in every case, so no
  // child reports a stop.
  bool Consume(Item item) {
    const std::string& type = item.ID.GetItemType();
    if (IsOneOf(type, VolumeTypes)) {
      // The number is taken in a statement of its own because the next one moves the item away.
      // `type` refers into the item too and must not be read after that.
      const std::uint32_t number = Numbering->AssignNumber(item);
      Print(std::move(item), number, VolumePattern);
    } else if (IsOneOf(type, FreeSpaceTypes)) {
      // A free space that is left out still counts.
      const std::uint32_t index = FreeSpaceIndex++;
      if (!Settings.FullVolumes)
        Print(std::move(item), index, FreeSpacePattern);
    }
    return false;
  }

private:
  void Print(Item item, std::uint32_t number, std::u16string_view pattern) {
    const VolumeItem volume(std::move(item), DiskNumber, number, pattern, Settings, SectorSize);
    Table.AddRow(BuildDriveItemRow(volume));
  }

  std::uint32_t FreeSpaceIndex = 1;
  const std::unique_ptr<NumberVolume> Numbering;
  const std::uint32_t DiskNumber;
  TablePrinter& Table;
  const DiskPrintSettings& Settings;
  const std::uint32_t SectorSize;
  const std::u16string_view VolumePattern;
  const std::u16string_view FreeSpacePattern;
};

}  // namespace

DiskConsumer::DiskConsumer(ItemProvider& items, TablePrinter& table, TextView& output,
                           DiskPrintSettings settings)
  : Items(items), Table(table), Output(output), Settings(std::move(settings)) {}

bool DiskConsumer::Consume(Item item) {
  // The item is moved into `disk`, so the type below is read from the disk's key and not from
  // `item`.
  const DiskItem disk(std::move(item), Settings);
  const std::string& type = disk.GetKey().GetItemType();
  // The two kinds of parent need different arguments, and VolumeConsumer has const and reference
  // members that rule out assignment, so it is built in place by emplace.
  std::optional<VolumeConsumer> volumes;
  if (IsOneOf(type, DiskTypes)) {
    Table.AddRow(BuildDriveItemRow(disk));
    std::unique_ptr<NumberVolume> numbering;
    if (Settings.OssNumbers)
      numbering = std::make_unique<OssNumberVolume>();
    else
      numbering = std::make_unique<SequentialNumberVolume>();
    volumes.emplace(std::move(numbering), disk.GetDiskNumber(), Table, Settings,
                    disk.GetSectorSize(), BasicVolumePattern, BasicFreeSpacePattern);
  } else if (type == DynamicVolumesRootType) {
    Output.Write(std::u16string(Messages::GetText(Msg::DynamicVolumesHeading)) + u"\n");
    // Settings.OssNumbers has no effect here: dynamic volumes take their number from their name.
    volumes.emplace(std::make_unique<AltNameNumberVolume>(), DynamicDiskNumber, Table, Settings,
                    disk.GetSectorSize(), DynamicVolumePattern, DynamicFreeSpacePattern);
  } else {
    return false;
  }

  // The callback refers to the local `volumes`, so it must not be called after this function
  // returns.
  Failure = Items.BrowseChildren(disk.GetKey(), nullptr,
                                 [&](Item child) { return volumes->Consume(std::move(child)); });
  // True means that browsing the children failed. Failure holds the result of the latest browse
  // only, since the next disk overwrites it.
  return static_cast<bool>(Failure);
}

}  // namespace CommandLine
