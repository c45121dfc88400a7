/*
 * Runs the find node command against a service faked in the test and checks the rows printed, the
 * searches sent and the errors reported. AddItems fills a ServedCatalog, Halvcmd runs one command
 * line, and the searches and tree queries that the catalog recorded show what the command asked
 * for. Tests that need a faulty service put their own handler or answer in front of those that
 * ServedCatalog set up. The second fixture repeats the setup on two managed machines, each with
 * its own catalog and its own record of searches.
 */
#include "interfaces/archive.h"
#include "interfaces/location.h"
#include "tests/cli/nodes/served_catalog.h"
#include "tests/cli/support/cli_test.h"
#include "tests/cli/support/managed_machine.h"

namespace Testing {
namespace {

using AccessManagement::Logon;
using GctCatalogItemProvider::Plain::SearchQuery;
using Locations = std::vector<std::pair<std::u16string, Logon>>;

// The start of a raw row, up to the tab after the vault, so that a test appends just the archive
// and the backup. The ID column belongs to the key used in AddItems and has to change with it.
constexpr std::string_view ReportRow = "report.txt\tcg==:bW1zOjpjYXRhbG9nOjppdGVt\t/srv/vault\t";
constexpr std::string_view VolumeRow = "Volume 3\tdg==:bW1zOjpjYXRhbG9nOjppdGVt\t/srv/vault\t";

/// Two items with backups, and one without.
void AddItems(ServedCatalog& catalog) {
  const auto report =
      catalog.AddItem(catalog.MachineVault, {u"r", "mms::catalog::item"}, u"report.txt");
  const auto volume =
      catalog.AddItem(catalog.MachineVault, {u"v", "mms::catalog::item"}, u"Volume 3");
  catalog.AddItem(catalog.MachineVault, {u"n", "mms::catalog::item"}, u"notes.txt");
  // B1 holds the report and B2 both items, which makes three rows out of two backups. A search
  // finds notes.txt as well, but without a backup it gives no row.
  catalog.AddBackup(report, {.Archive = u"docs", .Name = u"B1"});
  catalog.AddBackup(report, {.Archive = u"sys", .Name = u"B2"});
  catalog.AddBackup(volume, {.Archive = u"sys", .Name = u"B2"});
}

class FindNode : public CliTest {
protected:
  // Catalog is already built when this body runs, as members are initialised before it.
  FindNode() { AddItems(Catalog); }

  ServedCatalog Catalog{Service, Model};
};

TEST_F(FindNode, PrintsARowForEachBackupOfEachItemFound) {
  const auto run = Halvcmd("find node --output=raw");

  EXPECT_THAT(run, Succeeded());
  EXPECT_EQ(run.Out, std::string(ReportRow) + "docs\tB1\n" + std::string(ReportRow) + "sys\tB2\n" +
                         std::string(VolumeRow) + "sys\tB2\n");
  const std::vector<SearchQuery> searches = Catalog.GetSearches();
  ASSERT_EQ(searches.size(), 1u);
  EXPECT_EQ(searches[0].GetProjection(), "catalog::files");
  EXPECT_FALSE(searches[0].HasNamePattern());
  // No --loc was given, and the served Search takes an empty list as every vault.
  EXPECT_TRUE(searches[0].GetLocationsList().empty());

  // The whole catalog is read first, and the nodes right below it.
  const std::vector<Fake::ItemQuery> queries = Catalog.Tree.GetQueries();
  // The middle query counts towards the three, but what it asks is left open. The last one names
  // the vault and carries the same projection as the search.
  ASSERT_EQ(queries.size(), 3u);
  EXPECT_EQ(queries[0].Wants, Fake::ItemQuery::Kind::Items);
  EXPECT_EQ(queries[0].Keys.at(0), Catalog.MachineViewAll);
  EXPECT_EQ(queries[2].Keys.at(0), Catalog.MachineVault);
  EXPECT_EQ(queries[2].Context.Get<std::u16string>("TreeProjection"), u"catalog::files");
}

// Each name becomes a search of its own, sent in the order written, and the results are not
// merged. Both rep* and report.txt match report.txt and neither matches Volume 3, so the report's
// two rows come out twice, four in all.
TEST_F(FindNode, SearchesForEachNameInTurnAndPrintsAnItemFoundTwiceTwice) {
  const auto run = Halvcmd("find node --output=raw --name=rep*,report.txt --projection=volume");

  EXPECT_THAT(run, Succeeded());
  const std::string rows =
      std::string(ReportRow) + "docs\tB1\n" + std::string(ReportRow) + "sys\tB2\n";
  EXPECT_EQ(run.Out, rows + rows);
  const std::vector<SearchQuery> searches = Catalog.GetSearches();
  ASSERT_EQ(searches.size(), 2u);
  EXPECT_EQ(searches[0].GetNamePattern(), u"rep*");
  EXPECT_EQ(searches[1].GetNamePattern(), u"report.txt");
  // The option's short form volume reaches the service as catalog::volumes. The served Search
  // records the projection but does not filter by it, which is why a file still comes back here.
  EXPECT_EQ(searches[1].GetProjection(), "catalog::volumes");
}

// The served FindLocation throws for /srv/new until CreateLocation has stored that URI. All items
// lie in /srv/vault, so a search limited to the new vault finds none, and empty output with
// success is the right end.
TEST_F(FindNode, RegistersAVaultThatTheTargetDoesNotKnowAndSearchesOnlyThere) {
  const auto run = Halvcmd("find node --output=raw --loc=/srv/new --credentials=ann,vault-pw");

  EXPECT_THAT(run, Succeeded());
  EXPECT_EQ(run.Out, "");
  using LocationManagement::LocationManager::CreateLocation;
  ASSERT_EQ(Service.GetCalls(CreateLocation).size(), 1u);
  EXPECT_EQ(
      std::get<0>(Service.GetCalls(CreateLocation)[0]),
      (LocationManagement::CreateLocationInputParameters{u"/srv/new", {u"ann", u"vault-pw"}}));
  ASSERT_EQ(Catalog.GetSearches().size(), 1u);
  EXPECT_EQ(Catalog.GetSearches()[0].GetLocationsList(),
            (Locations{{u"/srv/new", {u"ann", u"vault-pw"}}}));
}

TEST_F(FindNode, PassesOverABackupWhoseArchiveCannotBeRead) {
  // Takes the place of the catalog's handler and gives no record for sys.tib. B2 is thereby
  // dropped for the report and the volume alike, which leaves one row of three.
  Service.Handle(ArchiveManagement::ArchiveManager::GetArchivesInfo,
                 [](const std::vector<std::u16string>& files, auto&, auto& archives) {
                   if (files.at(0) == u"/srv/vault/docs.tib")
                     archives.push_back({.ArchiveUri = files.at(0), .Settings = {.Name = u"docs"}});
                 });

  const auto run = Halvcmd("find node --output=raw");

  EXPECT_THAT(run, Succeeded());
  EXPECT_EQ(run.Out, std::string(ReportRow) + "docs\tB1\n");
}

/// A record of another archive or vault than the backup's is no backup that cannot be read: the
/// service contradicts itself, and the command fails naming both.
TEST_F(FindNode, FailsWhereTheServiceAnswersABackupWithAnotherArchiveOrVault) {
  Service.Handle(
      ArchiveManagement::ArchiveManager::GetArchivesInfo,
      [](const std::vector<std::u16string>&, auto&, auto& archives) {
        archives.push_back({.ArchiveUri = u"/mnt/offsite/docs.tib", .Settings = {.Name = u"docs"}});
      });
  auto run = Halvcmd("find node --output=raw");
  EXPECT_THAT(run, FailedWith(0xb90402,
                              "'/srv/vault/docs.tib' with an item of "
                              "'/mnt/offsite/docs.tib', which was not asked for"));
  EXPECT_EQ(run.Out, "");

  // The archive's record is right again, as the command would otherwise stop there and not reach
  // the vault, which is now the wrong part.
  Service.Handle(ArchiveManagement::ArchiveManager::GetArchivesInfo,
                 [](const std::vector<std::u16string>& files, auto&, auto& archives) {
                   archives.push_back({.ArchiveUri = files.at(0), .Settings = {.Name = u"docs"}});
                 });
  Service.Handle(LocationManagement::LocationManager::FindLocation,
                 [](const std::u16string&, auto&, bool, LocationManagement::Location& found) {
                   found = {.LocationUri = u"/mnt/offsite",
                            .Settings = {.StorageUri = u"/mnt/offsite"}};
                 });
  run = Halvcmd("find node --output=raw");
  EXPECT_THAT(run, FailedWith(0xb90402, "'/srv/vault/docs.tib' with an item of '/mnt/offsite'"));
  EXPECT_EQ(run.Out, "");
}

TEST_F(FindNode, FailsWhenTheSearchFails) {
  // Only a view whose pattern is a SearchQuery fails. For every other view nullopt leaves the
  // answer to the catalog, so the error can come from the search alone.
  Model.Answer([](const Dml::ViewSpec& view) -> std::optional<Fake::DataModel::Script> {
    if (view.Pattern &&
        view.Pattern->HasTraitWithValue(Por::TraitName::Is, SearchQuery::TypeName()))
      throw Common::Error(0x40003, u"The catalog is being rebuilt.");
    return std::nullopt;
  });

  const auto run = Halvcmd("find node --output=raw");

  EXPECT_THAT(run, FailedWith(0x40003, "The catalog is being rebuilt."));
  EXPECT_EQ(run.Out, "");
}

// A well-formed node_id is refused as not expected, abc: as an invalid value, so the two cases
// need different codes. Projections are matched by case: volume is accepted above, Volume is not.
TEST_F(FindNode, RefusesANodeATestAndAnUnknownProjection) {
  const struct {
    std::string_view Options;
    Common::ErrorCode Code;
    std::string_view Text;
  } cases[] = {
      {"--projection=Volume", 0x1510050,
       "Parameter 'projection' is not recognized or not expected."},
      {"--projection=vm", 0x1510050, "Parameter 'projection' is not recognized or not expected."},
      {"--node_id=eA==:bW1zOjpjYXRhbG9nOjp2YXVsdA==", 0x1510050,
       "Parameter 'node_id' is not recognized or not expected."},
      {"--node_id=abc:", 0x151201E, "Value 'abc:' is invalid for parameter 'node_id'."},
      {"--test=x", 0x1510050, "Parameter 'test' is not recognized or not expected."},
  };
  for (const auto& [options, code, text] : cases)
    EXPECT_THAT(Halvcmd("find node " + std::string(options)), FailedWith(code, text)) << options;
  // The options are refused before the service is asked for a single node.
  EXPECT_TRUE(Catalog.Tree.GetQueries().empty());
}

/// The vault has another URI on each machine of the server.
class FindNodeOnMachines : public CliTest {
protected:
  FindNodeOnMachines() {
    RegisterMachines(Service,
                     {{.ID = Alpha.Id, .Info = {.Name = u"Alpha"}, .MachineAddress = Alpha.Address},
                      {.ID = Beta.Id, .Info = {.Name = u"Beta"}, .MachineAddress = Beta.Address}});
    // Beta gets no items: its catalog is searched too, but all rows come from Alpha.
    AddItems(AtAlpha);
  }

  // The machines stand before the catalogs because members are built in the order of their
  // declaration, and each catalog takes the Service and Model of its machine.
  ManagedMachine Alpha{Service};
  ManagedMachine Beta{Service};
  ServedCatalog AtAlpha{Alpha.Service, Alpha.Model, u"bsp://alpha/vault"};
  ServedCatalog AtBeta{Beta.Service, Beta.Model, u"bsp://beta/vault"};
};

TEST_F(FindNodeOnMachines, SearchesTheVaultAsEachMachineKnowsIt) {
  const auto run = Halvcmd(
      "find node --output=raw --service=hms --address=alpha,beta --loc=/srv/vault --name=*");

  EXPECT_THAT(run, Succeeded());
  EXPECT_EQ(run.Out, std::string(ReportRow) + "docs\tB1\n" + std::string(ReportRow) + "sys\tB2\n" +
                         std::string(VolumeRow) + "sys\tB2\n");
  ASSERT_EQ(AtAlpha.GetSearches().size(), 1u);
  EXPECT_EQ(AtAlpha.GetSearches()[0].GetLocationsList(), (Locations{{u"bsp://alpha/vault", {}}}));
  ASSERT_EQ(AtBeta.GetSearches().size(), 1u);
  EXPECT_EQ(AtBeta.GetSearches()[0].GetLocationsList(), (Locations{{u"bsp://beta/vault", {}}}));
}

TEST_F(FindNodeOnMachines, KeepsOneTableForAllMachinesUnlessNamesAreSearched) {
  // Counts the table headings by their Name column, which is why the line below does not ask for
  // raw output. The search goes on at at + 1, or it would find the same heading forever.
  const auto headers = [](const std::string& out) {
    std::size_t count = 0;
    for (std::size_t at = out.find("Name "); at != std::string::npos;
         at = out.find("Name ", at + 1))
      ++count;
    return count;
  };
  const std::string line = "find node --service=hms --address=alpha,beta --loc=/srv/vault";

  const auto shared = Halvcmd(line);
  const auto named = Halvcmd(line + " --name=*");

  EXPECT_THAT(shared, Succeeded());
  EXPECT_EQ(headers(shared.Out), 1u) << shared.Out;
  // One heading for each machine, although Beta has no rows to put under its own.
  EXPECT_EQ(headers(named.Out), 2u) << named.Out;
}

}  // namespace
}  // namespace Testing
