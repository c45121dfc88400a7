/*
 * Runs the "list content" command against a fake service and checks its exit code, messages and
 * exact output. Each test first fills the item tree with archives and backups through the
 * fixture's helpers, then starts the command and compares the text. The tree is shared by the runs
 * of a test, so an item added or refused between two runs changes what the later one meets. Disk
 * expectations rest on one layout and one expected table, which several tests reuse, so a change
 * to either must be made in both.
 */
#include <algorithm>
#include <filesystem>
#include <optional>

#include "base/common/number_text.h"
#include "domains/data_management/item_keys.h"
#include "tests/cli/support/cli_test.h"
#include "tests/support/fake_service/archives/archives.h"
#include "tests/support/fake_service/disks/disk_layout.h"
#include "tests/support/fake_service/disks/slice_disks.h"
#include "tests/support/fake_service/items/item_query.h"
#include "tests/support/fake_service/items/item_tree.h"

namespace Testing {
namespace {

using Fake::DiskLayout;
using Fake::MiB;
using testing::AllOf;
using testing::IsEmpty;
using Key = Fake::ItemTree::Key;

// The command prints the archive's type as its first line: 1 comes out as "type: file", 2 as
// "type: disk" and 3 as "type: vss".
constexpr std::uint32_t FileArchive = 1;
constexpr std::uint32_t DiskArchive = 2;
constexpr std::uint32_t VssArchive = 3;
/// 5 March 2024, 14:07:09 UTC.
constexpr std::int64_t MarchTheFifth = 1709647629;
constexpr Common::Guid DiskGuid = Common::MakeGuid("D15C0001-0000-0000-0000-00000000000A");
constexpr Common::Guid SystemGuid = Common::MakeGuid("5E5E0001-0000-0000-0000-00000000000B");

/// Two basic disks and a dynamic group of two more: on the first a system volume with every flag,
/// a gap, a boot volume that the system numbers 5, and free space at its end.
DiskManagement::Computer MakeDisks() {
  DiskLayout layout;
  // The second volume has the number 5 but the second place on its disk, so it is 1-5 by the
  // system's numbers and 1-2 by places. Without that difference the two ways of numbering would
  // give the same table. The free space at the end needs no call: of 100 MB, 40, 10 and 20 are
  // taken, and the table shows 29 MB as left.
  layout.AddDisk(1, 100 * MiB, {.Interface = u"SATA", .Guid = DiskGuid})
      .Volume({.Label = u"System", .Size = 40 * MiB, .Active = true, .Guid = SystemGuid})
      .Free(10 * MiB)
      .Volume({.Number = 5, .Label = u"Data", .Size = 20 * MiB});
  layout.AddDisk(2, 50 * MiB, {.Scheme = u"PS_GPT"}).Zone(10 * MiB);
  // One volume made of a 10 MB piece on each of disks 3 and 4, so it is listed once, as Dyn1 with
  // 20 MB, while each disk shows its own 89 MB of free space.
  layout.AddDynamicGroup({3, 4}).Volume({.Number = 1, .FileSystem = u"FS_EXT4"},
                                        {{3, 10 * MiB}, {4, 10 * MiB}});
  DiskManagement::Computer disks = layout.Build();
  // Only the first disk gets a model, so the disk listing shows both a filled and an empty cell in
  // that column.
  disks.Disks.at(0)->DeviceModel = u"VBOX HARDDISK";
  // The flags are set on the built disks, by the label of each volume. System gets both and shows
  // "Act,Pri,Sys,Boot"; Data gets only the second and shows "Pri,Boot". Renaming a label in the
  // layout without changing it here would silently lose its flags.
  for (const auto& group : disks.Groups) {
    for (const auto& space : group->Spaces) {
      if (space->DisplayName == u"System")
        space->SpaceVolume->IsSystem = true;
      if (space->DisplayName == u"System" || space->DisplayName == u"Data")
        space->SpaceVolume->IsBoot = true;
    }
  }
  return disks;
}

class ListContent : public CliTest {
protected:
  // Raw output has cells parted by tabs and no header, which lets a test compare whole rows. Tests
  // that check headers call Halvcmd themselves without that option.
  RunResult List(const std::string& options, const Launch& launch = {}) {
    return Halvcmd("list content --output=raw --loc=/srv/vault " + options, launch);
  }

  // Every archive made here lies in the location that List names, so a test selects one by its
  // name alone with --arc.
  Key AddArchive(std::u16string_view name, std::uint32_t type) {
    return Archives.Add(u"/srv/vault", {.Type = type, .Settings = {.Name = std::u16string(name)}});
  }

  /// An archive "sys" whose backup B1 holds the disks of MakeDisks and one file.
  Fake::SliceDisks AddDiskBackup() {
    // The file lies beside the disks in the same backup, so a listing of volumes must leave it out
    // and a listing of files must leave out the disks. The returned keys let a test add further
    // items under the host or the container of dynamic volumes.
    const Key backup = Archives.AddBackup(AddArchive(u"sys", DiskArchive), u"B1");
    Fake::AddSliceFile(Tree, backup, u"/boot/vmlinuz", 1024, MarchTheFifth);
    return Fake::AddSliceDisks(Tree, backup, MakeDisks());
  }

  /// An archive "docs" whose backup F1 holds a few files.
  Key AddFileBackup() {
    const Key backup = Archives.AddBackup(AddArchive(u"docs", FileArchive), u"F1");
    Fake::AddSliceTopFolder(Tree, backup);
    Fake::AddSliceFile(Tree, backup, u"/etc/fstab", 512, MarchTheFifth);
    Fake::AddSliceFolder(Tree, backup, u"/etc/ssh");
    // A time of 0 is listed as an empty cell, not as the first of January 1970; compare the item
    // "text" below, whose time of 7 seconds is shown.
    Fake::AddSliceFile(Tree, backup, u"/etc/big", 123456789, 0);
    // The odd items go into the tree directly, under the key of /etc, because they need attributes
    // that are missing or of the wrong kind. A missing size or a size given as text leaves its
    // cell empty, and the disk item gets no row at all.
    const Key etc = DMS::MakeSliceFileItemKey(backup.GetLocalID(), u"/etc");
    // Without a size or a time, with a size of another kind, and not a file at all.
    Tree.Add(etc, {u"odd", DMS::FileItemType}, u"odd",
             Por::Composite{{"RestorePath", u"/etc/odd"}});
    Tree.Add(
        etc, {u"text", DMS::FileItemType}, u"text",
        Por::Composite{{"RestorePath", u"/etc/text"}, {"Size", u"12"}, {"Time", std::int64_t{7}}});
    Tree.Add(etc, {u"disk", DMS::DiskItemType}, u"disk");
    return backup;
  }

  // Tree must stay declared before Archives: members are initialised in the order of their
  // declaration, and Archives is built from Tree.
  Fake::ItemTree Tree{Model};
  Fake::Archives Archives{Service, Tree};
};

// The expected rows in raw form, with the columns number, partition, flags, size, type and GUID.
// Empty cells keep their tabs, so a row without a GUID ends in a tab. Free spaces are counted
// apart from volumes: the gap after 1-1 is Unallocated-1-1 and the end of the disk is
// Unallocated-1-2, though the volume between them is 1-5.
const std::string DisksAndVolumes =
    "type: disk\n"
    "Disk 1\t\t\t100 MB\tPS_MBR\tD15C0001-0000-0000-0000-00000000000A\n"
    "1-1\tSystem\tAct,Pri,Sys,Boot\t40 MB\tNTFS\t5E5E0001-0000-0000-0000-00000000000B\n"
    "Unallocated-1-1\tUnallocated\t\t10 MB\t\t\n"
    "1-5\tData\tPri,Boot\t20 MB\tNTFS\t\n"
    "Unallocated-1-2\tUnallocated\t\t29 MB\t\t\n"
    "Disk 2\t\t\t50 MB\tPS_GPT\t\n"
    "2-1\tHALVANE SZ\tPri\t10 MB\tFAT32\t\n"
    "Unallocated-2-1\tUnallocated\t\t39 MB\t\t\n"
    "Disk 3\t\t\t100 MB\tPS_DYNAMIC\t\n"
    "Disk 4\t\t\t100 MB\tPS_DYNAMIC\t\n"
    "Dyn1\t\tPri\t20 MB\tEXT4\t\n"
    "Unallocated-Dyn1\tUnallocated\t\t89 MB\t\t\n"
    "Unallocated-Dyn2\tUnallocated\t\t89 MB\t\t\n";

TEST_F(ListContent, ShowsTheDisksOfADiskBackupWithTheirVolumesByTheSystemsNumbers) {
  AddDiskBackup();

  // All three spellings must give the same table, which pins down the defaults: the system's
  // numbers, and volumes for a disk archive.
  for (const std::string options : {"", "--oss_numbers", "--content_type=volume"}) {
    const auto run = List("--arc=sys " + options);
    EXPECT_THAT(run, Succeeded()) << options;
    EXPECT_EQ(run.Out, DisksAndVolumes) << options;
  }
  // The default output is a padded table. Its cells are 20 characters wide with two blanks between
  // them, while the last column is as wide as a GUID, 36 characters.
  EXPECT_THAT(
      Halvcmd("list content --loc=/srv/vault --arc=sys").Out,
      testing::StartsWith(
          "type: disk\n"
          "Num                   Partition             Flags                 Size            "
          "      Type                  GUID\n"
          "--------------------  --------------------  --------------------  ----------------"
          "----  --------------------  ------------------------------------\n"
          "Disk 1                                                            100 MB          "
          "      PS_MBR                D15C0001-0000-0000-0000-00000000000A\n"));
}

/// The first cell of each row, with a blank after each.
std::string FirstCells(const std::string& rows) {
  std::string cells;
  std::istringstream lines(rows);
  // A line without a tab, such as "type: disk", is kept whole: find gives npos, and substr then
  // takes everything to the end.
  for (std::string line; std::getline(lines, line);)
    cells += line.substr(0, line.find('\t')) + ' ';
  return cells;
}

TEST_F(ListContent, NumbersVolumesByTheirPlacesOnTheirDiskWhenAsked) {
  AddDiskBackup();

  const auto run = List("--arc=sys --oss_numbers=false");

  EXPECT_THAT(run, Succeeded());
  // As the commands count them with --oss_numbers=false: the volumes of each disk apart, free
  // spaces not counted.
  EXPECT_EQ(FirstCells(run.Out),
            "type: disk Disk 1 1-1 Unallocated-1-1 1-2 Unallocated-1-2 Disk 2 2-1 Unallocated-2-1 "
            "Disk 3 Disk 4 Dyn1 Unallocated-Dyn1 Unallocated-Dyn2 ");
  // The rest of each row is as with the numbers of the system.
  std::string rest = run.Out;
  // Turns the one number that differs back into the system's, so that the rest can be compared
  // with the shared table. The newline in the pattern keeps it from matching inside
  // "Unallocated-1-2", and 5 is the length of the pattern, with the newline and the tab counted as
  // one character each.
  rest.replace(rest.find("\n1-2\t"), 5, "\n1-5\t");
  EXPECT_EQ(rest, DisksAndVolumes);
}

TEST_F(ListContent, ShowsOnlyTheDisksOrOnlyTheFilesOfADiskBackupWhenAsked) {
  AddDiskBackup();

  const auto disks = List("--arc=sys --content_type=disk");
  EXPECT_THAT(disks, Succeeded());
  EXPECT_EQ(disks.Out,
            "type: disk\n"
            "Disk 1\tPS_MBR\t100 MB\tVBOX HARDDISK\tSATA\n"
            "Disk 2\tPS_GPT\t50 MB\t\t\n"
            "Disk 3\tPS_DYNAMIC\t100 MB\t\t\n"
            "Disk 4\tPS_DYNAMIC\t100 MB\t\t\n");
  EXPECT_THAT(Halvcmd("list content --loc=/srv/vault --arc=sys --content_type=disk").Out,
              testing::HasSubstr("Disk                  Type                  Size            "
                                 "      Model                 Interface\n"));

  // The same backup is browsed as files here, so the type line still says "disk" while the rows
  // have the form of a file listing.
  const auto files = List("--arc=sys --content_type=file --content_path=/boot");
  EXPECT_THAT(files, Succeeded());
  EXPECT_EQ(files.Out, "type: disk\n/boot/vmlinuz\tfile\t1,024 bytes\t05.03.2024 14:07:09\n");
  // A valid content type that this backup has nothing of gives the type line alone.
  EXPECT_EQ(List("--arc=sys --content_type=mssql_database").Out, "type: disk\n");
}

TEST_F(ListContent, BrowsesEachContainerOfDynamicVolumesOnce) {
  const Fake::SliceDisks added = AddDiskBackup();
  const Key container = *added.DynamicVolumes;
  // Makes the container a child of itself, so a walk that did not remember where it had been would
  // never end. The command has to print each volume once, as in the shared table, and still report
  // a failure.
  Tree.Add(container, container, u"Dynamic volumes");

  const auto run = List("--arc=sys");

  EXPECT_THAT(run, AllOf(FailedWith(0x151002D, "Failed to retrieve backup content."),
                         FailedWith(0x1512023, "Failed to list the backup contents.")));
  EXPECT_EQ(run.Out, DisksAndVolumes);

  // A refusal by the service is passed on with its own code and text.
  Tree.Refuse(container, Common::Error(0x40004, u"The vault is offline."));
  EXPECT_THAT(List("--arc=sys"), FailedWith(0x40004, "The vault is offline."));
}

TEST_F(ListContent, PassesOverOtherItemsAndFailsOnADiskThatCannotBeRead) {
  const Key host = AddDiskBackup().Host;
  // An item of a kind that is not a disk is skipped without changing the table, unlike the disk
  // item without attributes added below, which makes both kinds of disk listing fail.
  Tree.Add(host, {u"odd", DMS::DirItemType}, u"odd");
  EXPECT_EQ(List("--arc=sys").Out, DisksAndVolumes);

  Tree.Add(host, Gtob::Gxt::Item{.ID = {u"bare", DMS::DiskItemType}, .PathElement = u"bare"});
  for (const std::string type : {"disk", "volume"}) {
    EXPECT_THAT(List("--arc=sys --content_type=" + type),
                AllOf(FailedWith(0x151002D), FailedWith(0x1512023)))
        << type;
  }
}

TEST_F(ListContent, ShowsTheFilesOfAFolderInLocalTimeOrInUtc) {
  AddFileBackup();
  // In a POSIX TZ value the sign is reversed: "XXX-3" is three hours ahead of UTC. The time
  // 14:07:09 is therefore shown as 17:07:09 unless --utc is given, and 7 seconds after the epoch
  // as 03:00:07.
  const Launch moscow{.Environment = {{"TZ", "XXX-3"}}};

  const auto local = List("--arc=docs --content_path=/etc", moscow);
  EXPECT_THAT(local, Succeeded());
  EXPECT_EQ(local.Out,
            "type: file\n"
            "/etc/fstab\tfile\t512 bytes\t05.03.2024 17:07:09\n"
            "/etc/ssh\tfolder\t0 bytes\t\n"
            "/etc/big\tfile\t123,456,789 bytes\t\n"
            "/etc/odd\tfile\t\t\n"
            "/etc/text\tfile\t\t01.01.1970 03:00:07\n");
  EXPECT_EQ(List("--arc=docs --content_path=/etc --content_type=file --utc", moscow).Out,
            "type: file\n"
            "/etc/fstab\tfile\t512 bytes\t05.03.2024 14:07:09\n"
            "/etc/ssh\tfolder\t0 bytes\t\n"
            "/etc/big\tfile\t123,456,789 bytes\t\n"
            "/etc/odd\tfile\t\t\n"
            "/etc/text\tfile\t\t01.01.1970 00:00:07\n");

  // The top folder, and an empty one, which does not even have a header.
  EXPECT_EQ(List("--arc=docs").Out, "type: file\n/\tfolder\t0 bytes\t\n");
  // Run without raw output on purpose: a table with rows would have its header here.
  EXPECT_EQ(Halvcmd("list content --loc=/srv/vault --arc=docs --content_path=/etc/ssh").Out,
            "type: file\n");
  EXPECT_EQ(List("--arc=docs --content_type=volume").Out, "type: file\n");
  EXPECT_THAT(
      Halvcmd("list content --loc=/srv/vault --arc=docs --content_path=/etc").Out,
      testing::HasSubstr("Name                  Type                  Size                  "
                         "Modification date\n"));
}

TEST_F(ListContent, RefusesATwinAmongTheFilesOfAFolderFarBeyondWhatItKeepsInMemory) {
  // The first 8,192 files of a folder are held to one another as they come; the rest wait as
  // fingerprints, beyond 4,096 of them in a file, and are held to one another once the last has
  // come. A twin of one of the first is still refused where it comes, and nothing after it is
  // shown; one of a file that waited, after the last.
  constexpr std::size_t HeldAsTheyCome = 8192;
  // This makes 12,295 files, of which 4,103 wait, 7 more than the 4,096 held without a file. The
  // row answered again is child number 12,296, the number in the refusal at the end.
  constexpr std::size_t Files = HeldAsTheyCome + 4096 + 7;
  const Key backup = AddFileBackup();
  const Key folder = Fake::AddSliceFolder(Tree, backup, u"/big");
  // Builds a row as the service would answer it, with only a path, so size and time are empty in
  // the listing. Dropping 5 characters removes "/big/" and leaves the name, such as "f3". The same
  // number gives the same key, which is what makes a twin.
  const auto file = [&](std::size_t number) {
    const std::u16string path = u"/big/f" + Common::ToDecimalText(number);
    return Fake::ItemToRow(
        {.ID = {DMS::MakeSliceFileItemKey(backup.GetLocalID(), path).GetLocalID(),
                DMS::FileItemType},
         .PathElement = path.substr(5),
         .DisplayedName = path.substr(5),
         .Attributes = Por::Share(Por::Composite{{"RestorePath", path}})});
  };
  // A runtime directory of the test's own lets each round check that the command leaves nothing
  // behind in it, after a refusal as well as after success.
  const std::string runtime = Folder / "run";
  std::filesystem::create_directory(runtime);
  const Launch inRuntime{.Environment = {{"XDG_RUNTIME_DIR", runtime}}};
  const auto lines = [](const std::string& out) {
    return static_cast<std::size_t>(std::ranges::count(out, '\n'));
  };
  const std::string twinOfTheThird =
      "the service answered with the item ('file=%2fbig%2ff3&slice=%2fsrv%2fvault%23arl%3a%2fvault"
      "%2fmachine%2fdocs%2fF1','dms:file') twice. Nothing was done.";
  const std::string twinAtTheEnd =
      "the service answered with one item twice, the second time as child number 12296. Nothing "
      "was done.";
  // The counts of lines show where the listing stopped. Without a twin there are 12,297: the type,
  // 12,295 files and the one after them. A twin of file 3 is refused on arrival, which leaves
  // 12,296. A twin of file 8,202 is noticed only after the last row, so both it and the file after
  // it are printed, 12,298 in all.
  const struct {
    std::string_view Case;
    /// Answered again after all the files, and then one more file.
    std::optional<std::size_t> Again;
    std::string Refusal;
    /// The lines printed, the type's among them.
    std::size_t Printed;
  } cases[] = {
      {"no twin", std::nullopt, "", 1 + Files + 1},
      {"a twin of one held as it came", 3, twinOfTheThird, 1 + Files},
      {"a twin of one in the file", HeldAsTheyCome + 10, twinAtTheEnd, 1 + Files + 2},
  };
  for (const auto& [name, again, refusal, printed] : cases) {
    SCOPED_TRACE(name);
    Por::Array rows;
    for (std::size_t number = 1; number <= Files; ++number)
      rows.push_back(file(number));
    if (again)
      rows.push_back(file(*again));
    rows.push_back(file(Files + 1));
    // The rows are captured by copy because the array ends with this round of the loop. Only the
    // query for the children of /big is answered with them; any other gets no script here, so
    // finding the archive and the backup is not disturbed.
    Model.Answer([&, rows](const Dml::ViewSpec& view) -> std::optional<Fake::DataModel::Script> {
      const auto query = Fake::ReadItemQuery(view);
      if (!query || query->Wants != Fake::ItemQuery::Kind::Children ||
          query->Keys != std::vector{folder})
        return std::nullopt;
      return Fake::DataModel::Script{.Rows = rows};
    });

    const auto run = List("--arc=docs --content_path=/big", inRuntime);
    // An empty refusal marks the case that has to succeed.
    if (refusal.empty()) {
      EXPECT_THAT(run, Succeeded());
    } else {
      EXPECT_THAT(run, AllOf(FailedWith(0x1512026, "Failed to view files within the backup."),
                             FailedWith(0x14B002D, refusal)));
    }
    EXPECT_EQ(lines(run.Out), printed);
    EXPECT_TRUE(run.Out.starts_with("type: file\n/big/f1\tfile\t\t\n/big/f2\tfile\t\t\n"));
    EXPECT_TRUE(std::filesystem::is_empty(runtime));
  }
}

TEST_F(ListContent, FailsWhenAFolderCannotBeBrowsed) {
  const Key backup = AddFileBackup();
  Tree.Refuse(DMS::MakeSliceFileItemKey(backup.GetLocalID(), u"/etc"), Common::Error(0x40004));

  EXPECT_THAT(
      List("--arc=docs --content_path=/etc"),
      AllOf(FailedWith(0x151002D, "Failed to retrieve backup content."),
            FailedWith(0x1512026, "Failed to view files within the backup."), FailedWith(0x40004)));
}

TEST_F(ListContent, ShowsTheNamedBackupOrTheLastOnce) {
  const Key docs = AddArchive(u"docs", FileArchive);
  // Each backup holds one file named after it, so the listing itself tells which backup was
  // opened.
  for (const std::u16string_view id : {u"B1", u"B2"})
    Fake::AddSliceFile(Tree, Archives.AddBackup(docs, id), u"/" + std::u16string(id), 1, 0);
  // A URI that has no id for users.
  const Key odd = Archives.AddBackup(docs, u"odd", {.SliceUri = u"/srv/vault/odd"});
  Fake::AddSliceFile(Tree, odd, u"/odd", 1, 0);

  // With no --backup the one added last is shown, even though its URI yields no id.
  EXPECT_EQ(List("--arc=docs --content_path=/").Out, "type: file\n/odd\tfile\t1 bytes\t\n");
  EXPECT_EQ(List("--arc=docs --content_path=/ --backup=B1").Out,
            "type: file\n/B1\tfile\t1 bytes\t\n");
  // An empty value is refused, not taken as if the option were absent.
  EXPECT_THAT(List("--arc=docs --content_path=/ --backup="),
              FailedWith(0x1510042, "Value of parameter 'backup' is empty."));
  // Ids are matched with regard to case: B1 exists, b1 does not.
  EXPECT_THAT(List("--arc=docs --backup=b1"),
              FailedWith(0x1510020, "Failed to find backup URI by the backup's ID."));
  // An id that two backups have names neither.
  const Key twin =
      Archives.AddBackup(docs, u"B1", {.SliceUri = u"/srv/copy#arl:/copy/machine/docs/B1"});
  Fake::AddSliceFile(Tree, twin, u"/twin", 1, 0);
  const auto both = List("--arc=docs --content_path=/ --backup=B1");
  EXPECT_THAT(both, FailedWith(0x151205C, "answers to the ID 'B1': "));
  EXPECT_THAT(both,
              FailedWith(0x151205C, "/srv/copy#arl:/copy/machine/docs/B1. Nothing was done."));
  // The type is printed before the backup is looked up, so it stands in the output although the
  // command fails.
  EXPECT_EQ(both.Out, "type: file\n");
  // An id typed with a secret's name inside, quoted as the line shows it, and the service's
  // addresses that hold it as a service's text.
  for (const char16_t* uri : {u"/srv/vault#arl:/vault/machine/docs/x--password=Qz8pw7",
                              u"/srv/copy#arl:/copy/machine/docs/x--password=Qz8pw7"})
    Fake::AddSliceFile(Tree, Archives.AddBackup(docs, u"x--password=Qz8pw7", {.SliceUri = uri}),
                       u"/secret", 1, 0);
  const auto secret = List("--arc=docs --content_path=/ --backup=x--password=Qz8pw7");
  EXPECT_THAT(secret, FailedWith(0x151205C,
                                 "answers to the ID 'x--password=*': "
                                 "/srv/vault#arl:/vault/machine/docs/x--password=*, "
                                 "/srv/copy#arl:/copy/machine/docs/x--password=*. Nothing was "
                                 "done."));
  // Both streams are searched, since the masked value must not slip out through either.
  EXPECT_THAT(secret.Out + secret.Err, testing::Not(testing::HasSubstr("Qz8pw7")));

  AddArchive(u"empty", FileArchive);
  EXPECT_THAT(List("--arc=empty"),
              FailedWith(0x151001B, "There are no backups in the backup archive."));
  EXPECT_THAT(
      List("--arc=other"),
      testing::AllOf(FailedWith(0x1510028, "Failed to retrieve the archive list."),
                     FailedWith(0x1510065, "There is no archive 'other' in '/srv/vault'.")));
  // The archive is still found by its name; only the listing of its backups is refused, hence
  // another code than for an unknown archive.
  Tree.Refuse(docs, Common::Error(0x40004));
  EXPECT_THAT(
      List("--arc=docs"),
      AllOf(FailedWith(0x151002E, "Failed to retrieve the list of backups."), FailedWith(0x40004)));
}

TEST_F(ListContent, ShowsOnlyTheTypeOfAnArchiveThatNoAddOnShows) {
  Archives.AddBackup(AddArchive(u"shadow", VssArchive), u"V1");

  const auto run = List("--arc=shadow --log=log --log_format=structured");

  EXPECT_THAT(run, Succeeded());
  EXPECT_EQ(run.Out, "type: vss\n");
  EXPECT_THAT(Folder.Read("log"), testing::HasSubstr("<type>vss</type>"));
}

TEST_F(ListContent, OpensTheArchiveWithItsSecretsAfterReindexingIt) {
  const Key hr =
      Archives.Add(u"/srv/vault", {.Type = FileArchive, .Settings = {.Name = u"hr"}}, u"key");
  Fake::AddSliceFile(Tree, Archives.AddBackup(hr, u"H1"), u"/pay", 3, 0);
  // The password comes last in the command line, so a caller can append further options to it, as
  // the last run of this test does.
  const auto list = [&](const std::string& password) {
    return Halvcmd(
        "list content --output=raw --content_path=/ --loc=/srv/vault "
        "--credentials=ann,pw --arc=hr --password=" +
        password);
  };

  EXPECT_EQ(list("key").Out, "type: file\n/pay\tfile\t3 bytes\t\n");
  EXPECT_EQ(Work.GetMessages().size(), 1u);
  // Reads the context of the latest query, so it has to stand before the next run. It shows that
  // the user name from --credentials reaches the service.
  EXPECT_EQ(Tree.GetQueries().back().Context.Get<std::u16string>("AccessToken.UserName"), u"ann");
  EXPECT_THAT(list("guess"), FailedWith(Fake::Archives::WrongPasswordCode));

  EXPECT_THAT(list("key --recreate_archive_meta=false"), Succeeded());
  // Three runs have been made by now but only two messages counted, so one run sent none;
  // --recreate_archive_meta=false is what asks for that.
  EXPECT_EQ(Work.GetMessages().size(), 2u);
}

TEST_F(ListContent, RefusesBadOptionsBeforeItConnects) {
  EXPECT_THAT(Halvcmd("list content --loc=/srv/vault"),
              FailedWith(0x151002A, "Parameter 'arc' is not defined."));
  EXPECT_THAT(Halvcmd("list content --loc= --arc=docs"),
              FailedWith(0x1510042, "Value of parameter 'loc' is empty."));
  EXPECT_THAT(List("--arc=docs --content_type=FILE"),
              FailedWith(0x151201F,
                         "Value 'FILE' is invalid. Valid values are 'disk, volume, file, "
                         "exchange_database, exchange_mailbox, mssql_database, ad_database'."));
  // A type that holds a secret's name is quoted as the line shows it.
  EXPECT_THAT(List("--arc=docs --content_type=x--password=pw"),
              FailedWith(0x151201F, "Value 'x--password=*' is invalid. Valid values are 'disk,"));
  EXPECT_THAT(List("--arc=docs --oss_numbers=maybe"), FailedWith(0x151201F, "'maybe'"));
  EXPECT_THAT(List("--arc=docs --utc=yes"), FailedWith(0x151201F, "'yes'"));
  EXPECT_THAT(List("--arc=docs --filter_type=full"), FailedWith(0x1510050, "'filter_type'"));
  // The fake service counts for the whole test, so one check at the end covers every command
  // above: none of them got as far as greeting it.
  EXPECT_THAT(Service.GetHellos(), IsEmpty());
}

TEST_F(ListContent, StartsEachRunInAConsoleFromTheDefaults) {
  AddDiskBackup();
  AddFileBackup();
  const std::string list = "list content --output=raw --loc=/srv/vault ";
  // Four commands in one console, each pair first with an option and then without it. If
  // --oss_numbers=false or --utc lasted beyond its own command, the second of the pair would show
  // the wrong numbers or times.
  Launch launch{.Input = list + "--arc=sys --oss_numbers=false\n" + list + "--arc=sys\n" + list +
                         "--arc=docs --content_path=/etc --utc\n" + list +
                         "--arc=docs --content_path=/etc\n",
                .Environment = {{"TZ", "XXX-3"}}};

  const auto run = Halvcmd("console", launch);

  EXPECT_THAT(run, Succeeded());
  std::vector<std::string> runs;
  // Cuts the output into one piece per command, each starting at "#type". The search begins one
  // character after the start of the current piece, or it would find the same mark again. When no
  // further mark is found, the last piece runs to the end of the output, and the loop stops once
  // that end is reached.
  for (std::size_t at = 0, next;
       (next = run.Out.find("#type", at + 1)) != std::string::npos || at != run.Out.size();
       at = next) {
    if (next == std::string::npos)
      next = run.Out.size();
    runs.push_back(run.Out.substr(at, next - at));
  }
  // An assertion that ends the test, because the lines below index the four pieces.
  ASSERT_EQ(runs.size(), 4u) << run.Out;
  EXPECT_THAT(runs[0], testing::HasSubstr("\n1-2\tData"));
  EXPECT_EQ(runs[1], "#" + DisksAndVolumes);
  EXPECT_THAT(runs[2], testing::HasSubstr("\t05.03.2024 14:07:09\n"));
  EXPECT_THAT(runs[3], testing::HasSubstr("\t05.03.2024 17:07:09\n"));
}

}  // namespace
}  // namespace Testing
