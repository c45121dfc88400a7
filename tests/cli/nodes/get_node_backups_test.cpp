/*
 * Checks get node_backups, which takes node IDs and a vault and prints the backups that hold those
 * nodes. The fixture joins two fakes: a ServedCatalog for the nodes, backups, archives and vault,
 * and a DiskManager that knows the disks inside the volume's backup. Several tests replace one
 * answer of the service with a contradictory one and expect an error and empty output. Model keeps
 * the views it was asked for, and those with SliceURI in their context are the reads of a backup's
 * items, which tells the tests whether a backup was looked into.
 */
#include "interfaces/archive.h"
#include "interfaces/location.h"
#include "tests/cli/nodes/served_catalog.h"
#include "tests/cli/support/cli_test.h"
#include "tests/support/fake_service/disks/disk_manager.h"

namespace Testing {

namespace {

using Fake::MiB;
using Text = std::u16string;

// The --node_id values for the keys r, v and locked that the fixture adds. They are fixed text, so
// a key changed there needs a new ID here.
constexpr std::string_view ReportId = "cg==:bW1zOjpjYXRhbG9nOjppdGVt";
constexpr std::string_view VolumeId = "dg==:bW1zOjpjYXRhbG9nOjppdGVt";
constexpr std::string_view LockedId = "bG9ja2Vk:bW1zOjpjYXRhbG9nOjppdGVt";

// What the catalog knows of an item inside a backup. RealType decides how RestorePath is shown:
// the path of a dms:file is printed as it is, while vol-1-3 of a dms:volume comes out as 1-3.
Por::Unit Attributes(std::u16string_view path, std::u16string_view type) {
  return Por::Composite{{"RestorePath", Text(path)}, {"RealType", Text(type)}};
}

class GetNodeBackups : public CliTest {
protected:
  GetNodeBackups() {
    const auto report =
        Catalog.AddItem(Catalog.MachineVault, {u"r", "mms::catalog::item"}, u"report.txt");
    const auto volume =
        Catalog.AddItem(Catalog.MachineVault, {u"v", "mms::catalog::item"}, u"Volume 3");
    // Listed nowhere: a listing would fail on it.
    Catalog.Tree.Add({u"elsewhere", "test"}, {u"locked", "mms::catalog::item"}, u"locked",
                     Por::Composite{{"ErrorItemInfo", Common::Error(0x40005, u"Access denied.")}});
    // 1700000000 seconds after the start of 1970 is 14.11.2023 22:13:20 in UTC, the time in the
    // expected row. B2 gets no time, and its column stays empty.
    Catalog.AddBackup(report, {.Archive = u"docs", .Name = u"B1", .Time = 1700000000},
                      Attributes(u"/home/ann/report.txt", u"dms:file"));
    // Both are in B2; the last that the catalog reports counts.
    Catalog.AddBackup(report, {.Archive = u"sys", .Name = u"B2", .Deleted = true},
                      Attributes(u"/home/ann/old.txt", u"dms:file"));
    // AddBackup keeps the details given when a backup is first named, so B2 stays deleted although
    // this call does not say so. The volume has to be added after the report for its 1-3 to be the
    // item printed.
    Catalog.AddBackup(volume, {.Archive = u"sys", .Name = u"B2"},
                      Attributes(u"vol-1-3", u"dms:volume"));

    // The volume numbered 3 is the second on its disk.
    Fake::DiskLayout backup;
    // With number 3 in second place, a row made from the position would read 1-2 and not the
    // expected 1-3.
    backup.AddDisk(1, 100 * MiB)
        .Volume({.Number = 1, .Size = 10 * MiB})
        .Volume({.Number = 3, .Size = 10 * MiB});
    // The machine has no disks of its own, so the volume can be found only in sys.tib, whose
    // password the command line has to give.
    Disks.SetMachine(Fake::DiskLayout());
    Disks.AddBackup(u"/srv/vault/sys.tib", backup, u"arc-pw");
    Fake::ResolveStridsInSource(Service);
  }

  ServedCatalog Catalog{Service, Model};
  // Uses the tree of Catalog, which therefore has to be declared, and so built, before it.
  Fake::DiskManager Disks{Service, Catalog.Tree, Model};
};

// Two nodes in two backups give three pairs but only two rows: a backup is printed once, with one
// item, even if it holds both nodes.
TEST_F(GetNodeBackups, PrintsEachBackupOfTheNodesWithTheItemAsItIsRecovered) {
  const auto run = Halvcmd("get node_backups --output=raw --node_id=" + std::string(ReportId) +
                           "," + std::string(VolumeId) +
                           " --loc=/srv/vault --credentials=ann,vault-pw --password=arc-pw");

  EXPECT_THAT(run, Succeeded());
  EXPECT_EQ(run.Out,
            "14.11.2023 22:13:20\tvault\tdocs\tB1\t/home/ann/report.txt\tfalse\n"
            "\tvault\tsys\tB2\t1-3\ttrue\n");

  // Each backup's items are asked for by both nodes, with the vault's logon.
  std::vector<Fake::ItemQuery> reports;
  // The specs cover every view asked for, so the reads of backups are sifted out. ReadItemQuery
  // may give nothing for a view, hence the check of query before its context is used.
  for (const Dml::ViewSpec& view : Model.GetSpecs()) {
    if (auto query = Fake::ReadItemQuery(view); query && query->Context.Has("SliceURI"))
      reports.push_back(std::move(*query));
  }
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[1].Context.Get<Text>("SliceURI"), u"/srv/vault/sys.tib");
  for (const Fake::ItemQuery& report : reports) {
    // Both keys are sent even for docs.tib, which holds only the report. The service answers with
    // those that it has.
    EXPECT_EQ(report.Keys, (std::vector<Gtob::Gxt::ItemKey>{{u"r", "mms::catalog::item"},
                                                            {u"v", "mms::catalog::item"}}));
    EXPECT_EQ(report.Context.Get<Text>("AccessToken.UserName"), u"ann");
  }
}

TEST_F(GetNodeBackups, NamesNoArchiveOrVaultButTheBackupsOwn) {
  const std::string line = "get node_backups --output=raw --node_id=" + std::string(ReportId) +
                           " --loc=/srv/vault --credentials=ann,vault-pw";
  // The record of another archive, for the file of docs.
  Service.Handle(
      ArchiveManagement::ArchiveManager::GetArchivesInfo, [](auto&, auto&, auto& archives) {
        archives = {{.ArchiveUri = u"/mnt/offsite/web.tib", .Settings = {.Name = u"web"}}};
      });
  // The report is in docs and sys, and the run stops at docs, the first one, before a row is
  // printed.
  const auto run = Halvcmd(line);
  EXPECT_THAT(run, FailedWith(0xB90402,
                              "ArchiveManager.GetArchivesInfo for '/srv/vault/docs.tib' "
                              "with an item of '/mnt/offsite/web.tib'"));
  EXPECT_EQ(run.Out, "");

  // The vault that holds the file, and no other.
  Service.Handle(ArchiveManagement::ArchiveManager::GetArchivesInfo,
                 [](const auto& files, auto&, auto& archives) {
                   archives = {{.ArchiveUri = files.at(0), .Settings = {.Name = u"docs"}}};
                 });
  // The vault is looked up by the archive's file, as the message below shows, so a right archive
  // record does not excuse a wrong vault.
  Service.Handle(LocationManagement::LocationManager::FindLocation,
                 [](auto&, auto&, bool, auto& found) {
                   found = {.LocationUri = u"/mnt/offsite", .Settings = {.Name = u"offsite"}};
                 });
  EXPECT_THAT(Halvcmd(line), FailedWith(0xB90402,
                                        "LocationManager.FindLocation for "
                                        "'/srv/vault/docs.tib' with an item of "
                                        "'/mnt/offsite'"));
}

TEST_F(GetNodeBackups, NeedsANodeAndAVaultThatTheServiceShows) {
  // With both options missing, node_id is the one reported. In the last case the options are
  // complete and the vault can be read, but the tree holds an error in place of the node, which
  // the command reports as a need for credentials.
  const struct {
    std::string Options;
    Common::ErrorCode Code;
    std::string_view Text;
  } cases[] = {
      {"", 0x1510038, "Parameter 'node_id' is not provided."},
      {"--loc=/srv/vault", 0x1510038, "Parameter 'node_id' is not provided."},
      {"--node_id=" + std::string(ReportId), 0x1510038, "Parameter 'loc' is not provided."},
      {"--node_id=" + std::string(LockedId) + " --loc=/srv/vault", 0x151202C,
       "Credentials are required to access the node."},
  };
  for (const auto& [options, code, text] : cases) {
    const auto run = Halvcmd("get node_backups " + options);
    EXPECT_THAT(run, FailedWith(code, text)) << options;
    EXPECT_EQ(run.Out, "") << options;
  }
}

TEST_F(GetNodeBackups, RefusesAnItemOfTheBackupThatIsNoneOfTheNodes) {
  // The backup of the report answers with another file of its own.
  Model.Answer([](const Dml::ViewSpec& view) -> std::optional<Fake::DataModel::Script> {
    const auto query = Fake::ReadItemQuery(view);
    // Only the reads of a backup's items get the false answer. The vault, the node and the list of
    // backups are still answered by the catalog.
    if (!query || !query->Context.Has("SliceURI"))
      return std::nullopt;
    return Fake::DataModel::Script{
        .Rows = {Fake::ItemToRow(
            {.ID = {u"secret", "mms::catalog::item"},
             .Attributes = Por::Share(Attributes(u"/home/bob/secret.txt", u"dms:file"))})}};
  });
  const auto run = Halvcmd("get node_backups --output=raw --node_id=" + std::string(ReportId) +
                           " --loc=/srv/vault");
  EXPECT_THAT(run,
              FailedWith(0x1512071, "Asked for the item whose ID is '" + std::string(ReportId) +
                                        "', the service answered with one whose ID is "
                                        "'c2VjcmV0:bW1zOjpjYXRhbG9nOjppdGVt'. Nothing was done."));
  // The ID is compared before the row is written, so the path of the other file does not reach the
  // output.
  EXPECT_EQ(run.Out, "");
}

TEST_F(GetNodeBackups, RefusesAVaultOrANodeThatTheServiceResolvesAsAnother) {
  using Gtob::Gxt::ItemKey;
  const struct {
    ItemKey Asked;
    ItemKey Answered;
    std::string Both;
  } cases[] = {
      {Catalog.MachineVault,
       {u"/mnt/offsite", "mms::catalog::vault"},
       "('/srv/vault','mms::catalog::vault'), the service answered with the item "
       "('/mnt/offsite','mms::catalog::vault')"},
      {{u"r", "mms::catalog::item"},
       {u"v", "mms::catalog::item"},
       "('r','mms::catalog::item'), the service answered with the item "
       "('v','mms::catalog::item')"},
  };
  // The answer below captures this pointer by reference and reads it at each view. Moving it to
  // the next case changes what is answered without adding a second answer to the first.
  const auto* now = &cases[0];
  Model.Answer([&](const Dml::ViewSpec& view) -> std::optional<Fake::DataModel::Script> {
    const auto query = Fake::ReadItemQuery(view);
    // The keys must be exactly the one asked for. In the second case the vault is thus resolved
    // rightly, and the command fails only at the node.
    if (!query || query->Wants != Fake::ItemQuery::Kind::Items ||
        query->Keys != std::vector{now->Asked})
      return std::nullopt;
    return Fake::DataModel::Script{.Rows = {Fake::ItemToRow({.ID = now->Answered})}};
  });
  for (const auto& each : cases) {
    now = &each;
    const std::string& both = each.Both;
    const auto run = Halvcmd("get node_backups --output=raw --node_id=" + std::string(ReportId) +
                             " --loc=/srv/vault");
    EXPECT_THAT(run, FailedWith(0x14B002D, "Asked for the item " + both)) << both;
    EXPECT_EQ(run.Out, "") << both;
  }
  // Not one backup was looked for.
  for (const Dml::ViewSpec& view : Model.GetSpecs()) {
    // The specs of both runs are still here, so one check after the loop covers the two.
    const auto query = Fake::ReadItemQuery(view);
    EXPECT_FALSE(query && query->Context.Has("SliceURI"));
  }
}

TEST_F(GetNodeBackups, NeitherShowsNorTracesNorLogsAPassword) {
  const std::string vault = " --loc=/srv/vault --credentials=ann,hunter2";
  const std::string lines[] = {
      "get node_backups --node_id=" + std::string(VolumeId) + vault + " --password=arc-pw",
      "get node_children --tree_type=catalog" + vault,
      "find node --name=*" + vault,
  };
  // Gathers the text of all runs because only the first line has both --credentials and
  // --password, which the last check looks for together.
  std::string everything;
  for (const std::string& line : lines) {
    // Empties the log, so that each run is judged by its own lines.
    Folder.Write("log", "");
    const auto run = Halvcmd(line + " --log=log --log_format=structured",
                             {.Environment = {{"HALVANE_TRACE", "debug"}}});
    EXPECT_EQ(run.Status, 0) << line << '\n' << run.Err;
    const std::string told = run.Out + run.Err + Folder.Read("log");
    // Part of the password is enough to fail, so a shortened one would be noticed too.
    EXPECT_THAT(told, testing::Not(testing::HasSubstr("hunter"))) << line;
    EXPECT_THAT(told, testing::Not(testing::HasSubstr("arc-pw"))) << line;
    everything += told;
  }
  // The traces were there to be searched, with the secrets masked.
  EXPECT_THAT(everything, testing::HasSubstr("credentials=* --password=*"));
}

}  // namespace
}  // namespace Testing
