/*
 * Runs the `list disks` command against a fake service and checks the rows it prints, the errors
 * it fails with and the queries the service received. The fixture gives the service a machine of
 * four disks. A test may then add items to the tree, put another machine in its place, or make the
 * service refuse or garble answers. Such changes have to come before the run they are meant for,
 * since the command reads its items from the service while it runs. The tree records the queries,
 * so a test can also check what was asked, in which order, or that nothing was asked.
 */
#include <atomic>
#include <functional>
#include <mutex>

#include "domains/catalog/machine_items.h"
#include "interfaces/dml_view.h"
#include "tests/cli/support/cli_test.h"
#include "tests/support/fake_service/disks/disk_items.h"
#include "tests/support/fake_service/disks/disk_manager.h"
#include "tests/support/fake_service/items/item_query.h"
#include "tests/support/fake_service/items/standard_items.h"

namespace Testing {
namespace {

using Fake::DiskLayout;
using Fake::MiB;
using testing::HasSubstr;

// Just the volume numbered 5 carries this GUID, so the listings show one filled GUID cell among
// empty ones.
constexpr Common::Guid DataGuid = Common::MakeGuid("0D0D0D0D-1111-2222-3333-444444444444");

/// Two basic disks, the second with 4096-byte sectors, and a dynamic group of two more.
DiskLayout MakeMachine() {
  // Sizes are laid end to end from an offset of 1 MB. On disk 1 the first volume takes 1 to 41 MB,
  // the gap 41 to 51 MB and the volume numbered 5 takes 51 to 71 MB, which leaves 29 of the 100 MB
  // free. Changing one size shifts the starts and the free rows expected in several tests.
  DiskLayout machine;
  machine.AddDisk(1, 100 * MiB, {.Interface = u"SATA"})
      .Volume({.Letter = u"C", .Label = u"System", .Size = 40 * MiB, .Active = true})
      .Free(10 * MiB)
      .Volume({.Number = 5,
               .Label = u"Data",
               .Size = 20 * MiB,
               .Primary = false,
               .Guid = DataGuid,
               .DevicePath = u"/dev/sda5"});
  // The zone takes 1 to 11 MB and leaves 39 MB. With sectors of 4096 bytes, 50 MB is 12,800
  // sectors here, where sectors of 512 bytes would make it 102,400.
  machine.AddDisk(2, 50 * MiB, {.Scheme = u"PS_GPT", .SectorSize = 4096}).Zone(10 * MiB);
  // One volume spans both disks with 10 MB on each, so it is listed once with 20 MB, while the
  // free space is listed per disk: 100 - 11 = 89 MB, twice.
  machine.AddDynamicGroup({3, 4}).Volume({.Number = 1, .Letter = u"E", .FileSystem = u"FS_EXT4"},
                                         {{3, 10 * MiB}, {4, 10 * MiB}});
  return machine;
}

// Fixture that connects the item tree and the disk manager to the service and model of the base
// class.
class ListDisks : public CliTest {
protected:
  // The body runs after the members are built, so the tree and the manager exist by the time the
  // machine is set.
  ListDisks() { Disks.SetMachine(MakeMachine()); }

  // Raw output separates the cells with tabs and has no header, so expected rows can be written
  // without padding. An empty cell still keeps its tab.
  RunResult List(const std::string& options) {
    return Halvcmd("list disks --output=raw " + options);
  }

  // Must stay declared before Disks, which is constructed with it: members are built in the order
  // of their declaration.
  Fake::ItemTree Tree{Model};
  Fake::DiskManager Disks{Service, Tree, Model};
};

TEST_F(ListDisks, ShowsDisksWithTheirVolumesAndFreeSpaceThenTheDynamicVolumes) {
  // Calls the command without --output=raw, to check the header and the padded layout that the
  // tests using List don't see.
  const auto run = Halvcmd("list disks");
  EXPECT_THAT(run, Succeeded());
  // Cells are padded to 20 characters with two spaces between them, and a row ends at its last
  // filled cell. The partition cell joins label and letter; the dynamic volume has no label, so
  // its file system stands in: "EXT4 (E:)". Free spaces are counted per disk apart from the
  // volumes, hence Unallocated-1-1 and Unallocated-1-2 around volume 1-5.
  EXPECT_EQ(
      run.Out,
      "Num                   Partition             Flags                 Start           "
      "      Size                  Type                  GUID\n"
      "--------------------  --------------------  --------------------  ----------------"
      "----  --------------------  --------------------  ----------------------------------"
      "--\n"
      "Disk 1                                                                            "
      "      100 MB                MBR\n"
      "1-1                   System (C:)           Pri,Act               1 MB            "
      "      40 MB                 NTFS\n"
      "Unallocated-1-1       Unallocated                                 41 MB           "
      "      10 MB\n"
      "1-5                   Data                                        51 MB           "
      "      20 MB                 NTFS                  0D0D0D0D-1111-2222-3333-444444444444\n"
      "Unallocated-1-2       Unallocated                                 71 MB           "
      "      29 MB\n"
      "Disk 2                                                                            "
      "      50 MB                 GPT\n"
      "2-1                   HALVANE SZ            Pri                   1 MB            "
      "      10 MB                 FAT32\n"
      "Unallocated-2-1       Unallocated                                 11 MB           "
      "      39 MB\n"
      "Disk 3                                                                            "
      "      100 MB                DYNAMIC\n"
      "Disk 4                                                                            "
      "      100 MB                DYNAMIC\n"
      "Dynamic volumes:\n"
      "Dyn1                  EXT4 (E:)             Pri                   1 MB            "
      "      20 MB                 EXT4\n"
      "Unallocated-Dyn1      Unallocated                                 11 MB           "
      "      89 MB\n"
      "Unallocated-Dyn2      Unallocated                                 11 MB           "
      "      89 MB\n");

  // The local disks, then their node of disks, which the view of disks tags.
  const auto queries = Tree.GetQueries();
  // Has to stop the test when it fails, because the next lines index the first two queries.
  ASSERT_GE(queries.size(), 2u);
  EXPECT_EQ(queries[0].Wants, Fake::ItemQuery::Kind::Items);
  EXPECT_EQ(queries[0].Keys, std::vector{GctCatalogItemProvider::LocalDisksKey()});
  EXPECT_EQ(queries[1].Wants, Fake::ItemQuery::Kind::Children);
  EXPECT_EQ(queries[1].Keys, std::vector{Gtob::Gxt::WithProjectionTag(
                                 GctCatalogItemProvider::LocalDisksKey(), "gct::disks_and_vm")});
  // A single failing item must not end the whole query, so the flag has to be present and false.
  EXPECT_FALSE(queries[1].Context.Get<bool>("StopOnError"));
}

TEST_F(ListDisks, CountsVolumesOnTheirDiskAndLeavesOutFreeSpaceWhenAsked) {
  const auto run = List("--oss_numbers=false --full_volumes=true");
  EXPECT_THAT(run, Succeeded());
  // With --oss_numbers=false the volume numbered 5 is shown as 1-2, its place among the volumes of
  // the disk. The gap before it doesn't count. --full_volumes=true drops the Unallocated rows and
  // keeps the rest.
  EXPECT_EQ(run.Out,
            "Disk 1\t\t\t\t100 MB\tMBR\t\n"
            "1-1\tSystem (C:)\tPri,Act\t1 MB\t40 MB\tNTFS\t\n"
            "1-2\tData\t\t51 MB\t20 MB\tNTFS\t0D0D0D0D-1111-2222-3333-444444444444\n"
            "Disk 2\t\t\t\t50 MB\tGPT\t\n"
            "2-1\tHALVANE SZ\tPri\t1 MB\t10 MB\tFAT32\t\n"
            "Disk 3\t\t\t\t100 MB\tDYNAMIC\t\n"
            "Disk 4\t\t\t\t100 MB\tDYNAMIC\t\n"
            "Dynamic volumes:\n"
            "Dyn1\tEXT4 (E:)\tPri\t1 MB\t20 MB\tEXT4\t\n");
}

TEST_F(ListDisks, ShowsTheChosenColumnsInTheChosenUnits) {
  // Eight names give seven cells: "number,Number" yields one cell, while size, named at both ends,
  // is printed twice. The columns come in the order asked for, not in that of the default listing.
  const auto run = List(
      "--columns=start,size,number,Number,letter,interface,linux_device,size --size_measure=s "
      "--start_measure=kb");
  EXPECT_THAT(run, Succeeded());
  // Sizes are divided by the sector size of their own disk. 10 MB is 20,480 sectors of 512 bytes
  // on disk 1 but 2,560 sectors of 4096 bytes on disk 2. Starts are in KB: 41 MB is 41,984 KB.
  // Disk rows have no start, so their first cell is empty.
  EXPECT_EQ(run.Out,
            "\t204,800 sectors\tDisk 1\t\tSATA\t\t204,800 sectors\n"
            "1,024 KB\t81,920 sectors\t1-1\tC:\t\t\t81,920 sectors\n"
            "41,984 KB\t20,480 sectors\tUnallocated-1-1\t\t\t\t20,480 sectors\n"
            "52,224 KB\t40,960 sectors\t1-5\t\t\t/dev/sda5\t40,960 sectors\n"
            "72,704 KB\t59,392 sectors\tUnallocated-1-2\t\t\t\t59,392 sectors\n"
            "\t12,800 sectors\tDisk 2\t\t\t\t12,800 sectors\n"
            "1,024 KB\t2,560 sectors\t2-1\t\t\t\t2,560 sectors\n"
            "11,264 KB\t9,984 sectors\tUnallocated-2-1\t\t\t\t9,984 sectors\n"
            "\t204,800 sectors\tDisk 3\t\t\t\t204,800 sectors\n"
            "\t204,800 sectors\tDisk 4\t\t\t\t204,800 sectors\n"
            "Dynamic volumes:\n"
            "1,024 KB\t40,960 sectors\tDyn1\tE:\t\t\t40,960 sectors\n"
            "11,264 KB\t182,272 sectors\tUnallocated-Dyn1\t\t\t\t182,272 sectors\n"
            "11,264 KB\t182,272 sectors\tUnallocated-Dyn2\t\t\t\t182,272 sectors\n");

  // 100 MB is 100 * 1,048,576 = 104,857,600 bytes.
  EXPECT_THAT(List("--size_measure=byte --columns=size").Out, testing::StartsWith("104,857,600"));
  for (const auto options : {"--start_measure=tb", "--size_measure=tb"}) {
    const auto run = List(options);
    EXPECT_THAT(run, FailedWith(0x1510019));
    EXPECT_THAT(run.Err, testing::StartsWith(
                             "Error 0x1510019: The specified unit of measure is unsupported."))
        << options;
  }
  // 100 / 1024 is 0.09765..., printed with three decimals as 0.098.
  EXPECT_THAT(List("--size_measure=gb --columns=size").Out, testing::StartsWith("0.098 GB\n"));
}

TEST_F(ListDisks, ListsAVirtualMachineThatItsNameFinds) {
  const auto vm = Fake::AddVirtualMachine(Tree, u"4A4A4A4A-0000-0000-0000-000000000001", u"web");
  DiskLayout disks;
  disks.AddDisk(1, 20 * MiB).Volume({.Letter = u"C", .Size = 15 * MiB});
  // The fixture's machine stays in place, so the single 20 MB disk in the output shows that the
  // virtual machine was listed and not the local disks.
  Disks.ShowVirtualMachine(vm, disks);

  const auto run = List("--vmname=web");
  EXPECT_THAT(run, Succeeded());
  // The volume has neither label nor number: its file system names it and it becomes 1-1. It ends
  // at 16 MB, which leaves 4 of 20 MB.
  EXPECT_EQ(run.Out,
            "Disk 1\t\t\t\t20 MB\tMBR\t\n"
            "1-1\tNTFS (C:)\tPri\t1 MB\t15 MB\tNTFS\t\n"
            "Unallocated-1-1\tUnallocated\t\t16 MB\t4 MB\t\t\n");
  const auto queries = Tree.GetQueries();
  // Looks through all the queries rather than at a fixed position, so the lookup of machines may
  // come anywhere among them.
  EXPECT_TRUE(std::ranges::any_of(queries, [](const Fake::ItemQuery& query) {
    return query.Context.GetOr<std::u16string>("TreeProjection") == u"gct::vms";
  }));

  // When nothing matches, the message repeats both the ID and the name that were given, separated
  // by a comma.
  EXPECT_THAT(List("--vmid=4A4A4A4A-0000-0000-0000-0000000000FF --vmname=none"),
              FailedWith(0x151201C,
                         "Cannot find the specified virtual machine "
                         "'4A4A4A4A-0000-0000-0000-0000000000FF, none'."));

  // From here on the root refuses to be read, so this has to follow the successful lookups. The
  // failure keeps the code of the lookup, 0x151201C, but shows the text of the refusal, whose own
  // code is 0x40003.
  Tree.Refuse(Tree.GetRoot(), Common::Error(0x40003, u"The tree is locked."));
  const auto refused = List("--vmname=web");
  EXPECT_THAT(refused, FailedWith(0x151201C, "The tree is locked."));
  EXPECT_EQ(refused.Out, "");
}

TEST_F(ListDisks, ReportsTheFailureToBrowseADiskAfterTheRowsBeforeIt) {
  // Refuses the node of disk 2 itself. Its row is still printed, because that comes from listing
  // the parent, and the run ends when the contents of the disk are asked for. Disks 3 and 4 are
  // therefore missing from the output.
  Tree.Refuse({u"disk-2", "mms::disk::disk"}, Common::Error(0x40003, u"The disk is busy."));
  const auto run = List("--full_volumes=true");
  EXPECT_THAT(run, FailedWith(0x40003, "The disk is busy."));
  EXPECT_EQ(run.Out,
            "Disk 1\t\t\t\t100 MB\tMBR\t\n"
            "1-1\tSystem (C:)\tPri,Act\t1 MB\t40 MB\tNTFS\t\n"
            "1-5\tData\t\t51 MB\t20 MB\tNTFS\t0D0D0D0D-1111-2222-3333-444444444444\n"
            "Disk 2\t\t\t\t50 MB\tGPT\t\n");
}

// Disk 7 sits directly under the root of the tree, next to the node of the local disks. It is
// shown once that node has been removed, and as an empty disk it gives one free space.
TEST_F(ListDisks, ListsTheRootOfTheTreeWhereTheServiceKeepsNoNodeOfTheMachinesDisks) {
  const auto localDisks = GctCatalogItemProvider::LocalDisksKey();
  DiskLayout other;
  other.AddDisk(7, 10 * MiB);
  Fake::AddDiskItems(Tree, Tree.GetRoot(), other);

  Tree.Remove(localDisks);
  const auto run = List("--columns=number");
  EXPECT_THAT(run, Succeeded());
  EXPECT_EQ(run.Out, "Disk 7\nUnallocated-7-1\n");

  // A service that contradicts itself about its disks is believed about no root either.
  const Por::Unit twin = Fake::ItemToRow({localDisks, u"Disks", u"Disks"});
  // Answers queries for items with the same row twice and returns nothing for other queries. Two
  // answers for one key must be reported as an error, not taken as a missing node, which would
  // list disk 7 as before.
  Model.Answer([twin](const Dml::ViewSpec& view) -> std::optional<Fake::DataModel::Script> {
    const auto query = Fake::ReadItemQuery(view);
    if (!query || query->Wants != Fake::ItemQuery::Kind::Items)
      return std::nullopt;
    return Fake::DataModel::Script{.Rows = {twin, twin}};
  });
  EXPECT_THAT(List("--columns=number"),
              FailedWith(0x14B002D,
                         "Asked for the item ('local_disks','mms::disk::disks_root'), "
                         "the service answered with 2 items"));
}

TEST_F(ListDisks, FailsWithTheServicesErrorWhenTheMachinesDisksCannotBeRead) {
  using Dml::ViewManagement::ViewManager::OpenStaticView;
  const auto localDisks = GctCatalogItemProvider::LocalDisksKey();
  const Common::Error locked(0x40003, u"The tree is locked.");
  const std::string unreadable = "The reply of the service cannot be read.";
  // The root of the tree holds disks too, which a listing that went on to it would show as the
  // machine's.
  DiskLayout other;
  other.AddDisk(7, 10 * MiB);
  Fake::AddDiskItems(Tree, Tree.GetRoot(), other);

  // The first answer, to the lookup of the machine's disks, is spoiled as each case says. The
  // service answers on threads of its own.
  std::mutex spoiling;
  std::function<std::string(std::string)> spoil;
  Service.RewriteReplies(OpenStaticView, [&](std::string reply) {
    // The function is taken out under the lock and called after the lock is released. Swapping in
    // null means that one reply is changed and later ones pass through as they are.
    std::function<std::string(std::string)> once;
    {
      const std::lock_guard lock(spoiling);
      once = std::exchange(spoil, nullptr);
    }
    return once ? once(std::move(reply)) : reply;
  });
  // Atomic because the test's thread sets it while the answer below may read it on a thread of the
  // service.
  std::atomic_bool errorItem = false;
  Model.Answer([&](const Dml::ViewSpec& view) -> std::optional<Fake::DataModel::Script> {
    const auto query = Fake::ReadItemQuery(view);
    if (!errorItem || !query || query->Keys != std::vector{localDisks})
      return std::nullopt;
    return Fake::DataModel::Script{
        .Rows = {Fake::ItemToRow(
            {.ID = localDisks,
             .Attributes = Por::Share(Por::Composite{{"ErrorItemInfo", locked}})})}};
  });
  // Builds a function that cuts one element, tags included, out of a reply. The 3 added to the
  // name's length covers "</" and ">": for "result" the closing tag is 6 + 3 = 9 characters. A
  // reply without the opening tag is returned unchanged.
  const auto without = [](std::string element) {
    return [element](std::string reply) {
      const std::size_t begin = reply.find("<" + element + ">");
      const std::size_t end = reply.find("</" + element + ">") + element.size() + 3;
      return begin == std::string::npos ? reply : reply.erase(begin, end - begin);
    };
  };

  // Takes the same lock as the rewriting above, since a reply could be handled at the same moment.
  const auto spoilFirst = [&](std::function<std::string(std::string)> how) {
    const std::lock_guard lock(spoiling);
    spoil = std::move(how);
  };
  const auto cutShort = [](std::string reply) { return reply.substr(0, reply.size() / 2); };
  // An error sent by the service, as a refusal or inside the item, keeps its own code and text.
  // The three damaged replies share one code and one text, wherever the damage lies.
  const struct {
    std::string Name;
    std::function<void()> Spoil;
    Common::ErrorCode Code;
    std::string Text;
  } cases[] = {
      {"refused", [&] { Tree.Refuse(localDisks, locked); }, 0x40003, "The tree is locked."},
      {"an error in place of the item", [&] { errorItem = true; }, 0x40003, "The tree is locked."},
      {"no snapshot", [&] { spoilFirst(without("snapshot")); }, 0xB90401, unreadable},
      {"no result", [&] { spoilFirst(without("result")); }, 0xB90401, unreadable},
      {"cut short", [&] { spoilFirst(cutShort); }, 0xB90401, unreadable},
  };
  for (const auto& each : cases) {
    SCOPED_TRACE(each.Name);
    each.Spoil();
    // The counter runs on across the cases, so what matters is the difference made by this run. It
    // is read after the spoiling and just before the command.
    const std::size_t before = Service.CountCalls(OpenStaticView);
    const auto run = List("--columns=number");
    EXPECT_THAT(run, FailedWith(each.Code, each.Text));
    EXPECT_EQ(run.Out, "");
    // Neither the root nor the disks are asked for.
    EXPECT_EQ(Service.CountCalls(OpenStaticView) - before, 1u);
    // A guard that does nothing takes the place of the refusal set by the first case, so that it
    // doesn't carry over into the next ones. The spoiling function needs no reset, as it clears
    // itself when used.
    Tree.SetGuard(localDisks, [](const Por::Unit&) {});
    errorItem = false;
  }
  // Each spoiled only the answer that the case was run for.
  EXPECT_THAT(List("--columns=number"), Succeeded());
}

TEST_F(ListDisks, NamesVolumesByTheirPlacesAndPassesOverOtherItems) {
  using Por::Composite;
  const auto root = GctCatalogItemProvider::LocalDisksKey();
  const auto disk = Tree.Add(root, {u"odd", "mms::disk::disk"}, u"Disk 9",
                             Composite{{"DiskNumber", std::uint64_t{9}}});
  // Has no VolumeNumber and is therefore listed as 9-0. The folder added next is skipped and
  // leaves no row.
  Tree.Add(disk, {u"odd-1", "mms::disk::volume"}, u"Bare");
  Tree.Add(disk, {u"odd-2", "mms::disk::folder"}, u"Other");
  Tree.Add(root, {u"odd-3", "mms::disk::folder"}, u"Other");
  // The highest number prints as the commands take it back, never as a negative one.
  Tree.Add(disk, {u"odd-4", "mms::disk::volume"}, u"Last",
           Composite{{"VolumeNumber", std::uint32_t{4294967295}}});
  // A second root of dynamic volumes goes on counting the places of the first; the names that the
  // items carry are not what the commands take.
  const auto dynamic = Tree.Add(root, {u"more", "mms::disk::volumes_root"}, u"More");
  // The first dynamic root fills three places: one volume and two free spaces. This volume is
  // fourth and becomes Dyn4, although its own names include Dyn3.
  Tree.Add(dynamic, {u"third", "mms::disk::volume"}, u"Third",
           Composite{{"AlternativeNames", Por::Array{u"Disk 3", 3u, u"Dyn3", u"Dyn4"}}});
  // Takes the fifth place, so the volume after it is Dyn6. Its own name comes from the separate
  // count of free spaces, where two came before: Unallocated-Dyn3.
  Tree.Add(dynamic, {u"free", "mms::disk::free_space"}, u"Free");
  Tree.Add(dynamic, {u"bare", "mms::disk::volume"}, u"Bare");

  const auto run = List("--columns=number,flags,size");
  EXPECT_EQ(run.Status, 0);
  // Compares just the end of the output, where the added items follow the fixture's. The heading
  // for dynamic volumes is printed again for the second root, and items without a size show 0 MB.
  EXPECT_THAT(run.Out, testing::EndsWith("Unallocated-Dyn2\t\t89 MB\n"
                                         "Disk 9\t\t0 MB\n"
                                         "9-0\t\t0 MB\n"
                                         "9-4294967295\t\t0 MB\n"
                                         "Dynamic volumes:\n"
                                         "Dyn4\t\t0 MB\n"
                                         "Unallocated-Dyn3\t\t0 MB\n"
                                         "Dyn6\t\t0 MB\n"));
}

TEST_F(ListDisks, CountsEveryDynamicSpaceInTheLargestSectorOfTheDynamicDisks) {
  // Disk 3 has sectors of 512 bytes and disk 4 of 4096: a disk's own size counts in its own, the
  // dynamic spaces in 4096, in which the commands take a start on either disk back.
  DiskLayout machine;
  // The sector sizes go with the disks in order: 512 for disk 3, 4096 for disk 4.
  machine.AddDynamicGroup({3, 4}, u"PS_DYNAMIC", {512, 4096})
      .Volume({.Number = 1, .Letter = u"E"}, {{3, 10 * MiB}, {4, 10 * MiB}});
  // Replaces the machine set by the fixture, so disks 1 and 2 don't appear below.
  Disks.SetMachine(machine);

  const auto run = List("--columns=number,start,size --start_measure=s --size_measure=s");
  EXPECT_THAT(run, Succeeded());
  // Both disks hold 100 MB: 204,800 sectors of 512 bytes, or 25,600 of 4096. The spaces below use
  // 4096 on either disk: a start of 1 MB is 256, 20 MB is 5,120, 11 MB is 2,816 and 89 MB is
  // 22,784.
  EXPECT_EQ(run.Out,
            "Disk 3\t\t204,800 sectors\n"
            "Disk 4\t\t25,600 sectors\n"
            "Dynamic volumes:\n"
            "Dyn1\t256 sectors\t5,120 sectors\n"
            "Unallocated-Dyn1\t2,816 sectors\t22,784 sectors\n"
            "Unallocated-Dyn2\t2,816 sectors\t22,784 sectors\n");
}

TEST_F(ListDisks, NamesTheRowThatTellsNoSectorWhereItsSizesAreAskedInSectors) {
  using Por::Composite;
  const auto root = GctCatalogItemProvider::LocalDisksKey();
  // Has a size but no sector size. The fixture's disks do have one, so this is the first row that
  // can't be converted.
  const auto disk =
      Tree.Add(root, {u"odd", "mms::disk::disk"}, u"Disk 9",
               Composite{{"DiskNumber", std::uint64_t{9}}, {"VolumeSize", std::uint64_t{MiB}}});
  Tree.Add(disk, {u"odd-1", "mms::disk::volume"}, u"Bare",
           Composite{{"VolumeNumber", 1u},
                     {"VolumeStart", std::uint64_t{0}},
                     {"VolumeSize", std::uint64_t{MiB}}});

  struct Case {
    std::string Options;
    std::string Row;
  };
  // Sizes in sectors fail at the disk, which has a size. Starts in sectors get past it, since a
  // disk row has no start, and fail at its volume, even though that start is 0.
  for (const Case& each :
       {Case{"--size_measure=s", "Disk 9"}, Case{"--start_measure=s --full_volumes=true", "9-1"}}) {
    SCOPED_TRACE(each.Options);
    const auto run = List(each.Options);
    EXPECT_THAT(run, FailedWith(0x1510019, "'" + each.Row +
                                               "' tells no sector size, so its sizes cannot be "
                                               "shown in sectors."));
  }
  // The same items list without error in the default unit, so the missing sector size matters only
  // when sectors are asked for.
  EXPECT_THAT(List("--columns=number,size"), Succeeded());
}

TEST_F(ListDisks, RefusesOptionsOfOtherCommands) {
  EXPECT_THAT(List("--volume=1"), FailedWith(0x1510050, "'volume'"));
  // The option is rejected before the service is asked for any item.
  EXPECT_TRUE(Tree.GetQueries().empty());
}

TEST_F(ListDisks, DescribesItsParameters) {
  // The help is compared as a whole, so a change to the shared sections on general parameters or
  // remote access breaks this test too. It doesn't mention --columns, --full_volumes or the unit
  // byte, which the command accepts in the tests above.
  EXPECT_EQ(
      Halvcmd("help list disks").Out,
      "Halvane Corvath Command-Line Tool\n\nDescription:\nLists available disk groups, disks, "
      "volumes and unallocated space.\nUsage:\nParameters\n\n--oss_numbers={true|false}\n\nUnits "
      "of measurement\n\n--size_measure={s|kb|mb|gb}\n\n      Measure of the size of disks and "
      "volumes. If not specified, the value is mb.\n\n--start_measure={s|kb|mb|gb}\n\n      "
      "Measure of the offset of volumes. If not specified, the value is mb.\n\nGeneral "
      "parameters\n\n--log=<full path>\n--log_format={structured|unstructured}\n--output={"
      "formatted|raw}\n{-f|--file_params}=<full local path>\n      The file holds the last "
      "parameters: nothing may follow this one.\n\nAccess to a remote machine "
      "(Halvane Corvath Advanced only)\n\n--host=<IP address or hostname>\n--credentials=<user "
      "name>,<password>,encrypted\n--renew_hash_cache\n--address=<IP address or hostname>\n\n"
      "Access to a specific service within a machine (Halvane Corvath Advanced only)\n\n--service="
      "{mms|hms}\n\nAccess to a virtual machine (Halvane Corvath Advanced for virtual environments "
      "only)\n\n{--vmid=<virtual machine ID>|--vmname=<virtual machine name>|--vmconfig=<path>}\n");
}

}  // namespace
}  // namespace Testing
