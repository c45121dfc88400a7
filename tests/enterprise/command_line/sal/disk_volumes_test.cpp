/*
 * Builds a small tree of machines and disks on a served target and checks that CollectDiskVolumes
 * numbers the volumes of one disk from 1. The same tree then serves for a disk number that no disk
 * has and for a request that is refused.
 */
#include "enterprise/command_line/sal/disk_volumes.h"

#include "tests/support/errors.h"
#include "tests/support/served_target/served_target.h"

namespace CommandLine {
namespace {

using DiskVolumes = Testing::ServedTarget;
using testing::ElementsAre;
using testing::IsEmpty;

TEST_F(DiskVolumes, AreNumberedWithinTheirDisk) {
  Tree.Add(Tree.GetRoot(), {u"vms", "mms::vm::root"}, u"Machines");
  const auto disks = Tree.Add(Tree.GetRoot(), {u"disks", "mms::disk::disks_root"}, u"Disks");
  // The disks root stands among its own children here, so a search that blindly followed each
  // child would not end.
  Tree.Add(disks, disks, u"A cycle");
  const auto addDisk = [&](std::u16string_view name, std::uint64_t number) {
    return Tree.Add(disks, {name, "mms::disk::disk"}, name, Por::Composite{{"DiskNumber", number}});
  };
  Tree.Add(addDisk(u"sda", 1), {u"sda1", "mms::disk::volume"}, u"sda1");
  const auto second = addDisk(u"sdb", 2);
  Tree.Add(second, {u"sdb1", "mms::disk::volume"}, u"sdb1");
  // Free space between two volumes takes no number: sdb1 becomes 1 and sdb5 becomes 2, neither 3
  // nor the 5 of its name.
  Tree.Add(second, {u"gap", "mms::disk::free_space"}, u"gap");
  Tree.Add(second, {u"sdb5", "mms::disk::volume"}, u"sdb5");

  ItemProvider& items = Target.GetItemProvider();
  EXPECT_THAT(CollectDiskVolumes(items, 2),
              ElementsAre(MakeVolumeVariant(u"1"), MakeVolumeVariant(u"2")));
  EXPECT_THAT(CollectDiskVolumes(items, 3), IsEmpty());

  // A refusal has to come out as an error, since an empty list would read as a disk without
  // volumes.
  Tree.Refuse(second, Common::Error(0x40001));
  EXPECT_TRUE(Testing::ErrorOf([&] { CollectDiskVolumes(items, 2); }).Find(0x40001));
}

}  // namespace
}  // namespace CommandLine
