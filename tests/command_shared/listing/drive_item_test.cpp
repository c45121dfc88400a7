/*
 * Makes disk and volume items from hand-built attributes and checks the row that BuildDriveItemRow
 * gives for the chosen columns. The print settings decide which cells appear, in which order and
 * in which units; the items supply the values, and a missing attribute mostly leaves an empty
 * cell.
 */
#include "machine_lookups/drive_item.h"

#include <gmock/gmock.h>

#include "command_shared/listing/volume_item.h"
#include "framework/utils/error_codes.h"
#include "tests/support/errors.h"

namespace CommandLine {
namespace {

using Gtob::Gxt::Item;
using Por::Composite;
using testing::ElementsAre;
using Utils::SizeMeasureUnit;

// The ten cells expected of a disk below follow this order, so a column added or moved here shifts
// them.
const DiskPrintSettings AllColumns{.Columns = {"number", "partition", "flags", "start", "size",
                                               "type", "guid", "interface", "letter",
                                               "linux_device"}};

Item MakeItem(std::string_view type, std::u16string_view name, Composite attributes) {
  return {.ID = {u"id", type},
          .PathElement = std::u16string(name),
          .DisplayedName = std::u16string(name),
          .Parents = {},
          .Attributes = Por::Share(Por::Unit(std::move(attributes)))};
}

TEST(DriveItem, ShowsADiskWithoutAttributesByItsNameAlone) {
  Item bare = MakeItem("mms::disk::disk", u"Disk 3", {});
  // A null pointer, unlike the empty composite passed above, leaves no attributes to look into at
  // all.
  bare.Attributes = nullptr;
  const DiskItem disk(bare, AllColumns);
  EXPECT_THAT(BuildDriveItemRow(disk),
              ElementsAre(u"Disk 3", u"", u"", u"", u"", u"", u"", u"", u"", u""));
  EXPECT_EQ(disk.GetDiskNumber(), 0u);
  EXPECT_EQ(disk.GetSectorSize(), 0u);
}

TEST(DriveItem, ShowsADisksSizeInItsSectorsAndNoZeroGuid) {
  // The size is 12289 bytes, one more than three sectors of 4096, and is rounded up to 4 sectors.
  // The zero Guid gives an empty cell.
  const Composite attributes{{"DiskNumber", std::uint64_t{2}},
                             {"VolumeSize", std::uint64_t{4096 * 3 + 1}},
                             {"InterfaceType", u"NVMe"},
                             {"Guid", Common::Guid{}}};
  DiskPrintSettings sectors = AllColumns;
  sectors.SizeUnit = SizeMeasureUnit::Sectors;
  Composite withSectors = attributes;
  withSectors.Set("SectorSize", 4096u);
  const DiskItem disk(MakeItem("mms::disk::disk", u"Disk 2", withSectors), sectors);
  EXPECT_THAT(BuildDriveItemRow(disk),
              ElementsAre(u"Disk 2", u"", u"", u"", u"4 sectors", u"", u"", u"NVMe", u"", u""));
  EXPECT_EQ(disk.GetDiskNumber(), 2u);

  // Without a sector size the disk can still be built; only asking for its size in sectors fails.
  const DiskItem noSectorSize(MakeItem("mms::disk::disk", u"Disk 2", attributes), sectors);
  EXPECT_ERROR(Code::InvalidArgument, noSectorSize.GetSize());
}

TEST(DriveItem, FlagsAVolumeAsPrimaryAndActive) {
  const auto flags = [](bool primary, bool active) {
    const VolumeItem volume(
        MakeItem("mms::disk::volume", u"C", {{"IsPrimary", primary}, {"IsActive", active}}), u"1-2",
        AllColumns, 512);
    return volume.GetFlags();
  };
  EXPECT_EQ(flags(true, true), u"Pri,Act");
  EXPECT_EQ(flags(false, true), u"Act");
  EXPECT_EQ(flags(true, false), u"Pri");
  EXPECT_EQ(flags(false, false), u"");
}

TEST(DriveItem, BuildsTheCellsOfTheChosenColumnsInTheirOrder) {
  // Seven names give six cells: "Number" matches no column, since letter case counts, while
  // "number" is shown both times. The start is 1048576 bytes, which in sectors of 512 makes 2,048;
  // the size is 2048 too, but in bytes. The number cell is the text passed to the constructor, not
  // the item's name.
  const VolumeItem volume(
      MakeItem("mms::disk::free_space", u"Unallocated",
               {{"VolumeStart", std::uint64_t{1024 * 1024}},
                {"VolumeSize", std::uint64_t{2048}},
                {"Letter", u"D:"},
                {"DevicePath", u"/dev/sdb2"}}),
      u"Unallocated-2-3",
      {.SizeUnit = SizeMeasureUnit::Bytes,
       .StartUnit = SizeMeasureUnit::Sectors,
       .Columns = {"size", "number", "Number", "start", "linux_device", "letter", "number"}},
      512);
  EXPECT_THAT(BuildDriveItemRow(volume),
              ElementsAre(u"2,048 bytes", u"Unallocated-2-3", u"2,048 sectors", u"/dev/sdb2", u"D:",
                          u"Unallocated-2-3"));
}

}  // namespace
}  // namespace CommandLine
