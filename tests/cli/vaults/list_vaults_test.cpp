#include <future>
#include <sstream>

#include "interfaces/location.h"
#include "tests/cli/support/cli_test.h"

namespace Testing {
namespace {

using namespace LocationManagement;

constexpr std::uint64_t Gigabyte = 1 << 30;

Location Vault(const std::u16string& name) {
  return {.LocationUri = u"id:" + name, .Settings = {.Name = name, .StorageUri = u"/srv/" + name}};
}

Location ManagedVault(const std::u16string& name, bool deduplicates) {
  Location vault = Vault(name);
  vault.Info.Kind = LocationKind::STORAGE_SERVER_LOCATION;
  vault.Settings.IsCentralized = true;
  vault.Settings.EnableDeduplication = deduplicates;
  return vault;
}

class ListVaults : public CliTest {
protected:
  void Serve(const std::vector<Location>& vaults) {
    Service.Handle(LocationManager::GetLocationsUri, [=](const auto&, auto& paths) {
      paths.clear();
      for (const Location& vault : vaults)
        paths.push_back(vault.LocationUri);
    });
    Service.Handle(LocationManager::GetLocations,
                   [=](const auto&, const auto&, auto& locations) { locations = vaults; });
    Service.Succeed(LocationManager::GetLocationStats);
  }

  /// The first cell of each row, and a blank after it.
  std::string NamesListedBy(const std::string& filters) {
    const auto run = Halvcmd("list vaults --output=raw " + filters);
    EXPECT_THAT(run, Succeeded());
    std::string names;
    std::istringstream rows(run.Out);
    for (std::string row; std::getline(rows, row);)
      names += row.substr(0, row.find('\t')) + ' ';
    return names;
  }
};

TEST_F(ListVaults, ShowsWhatTheServiceKnowsOfEachVault) {
  Location full = ManagedVault(u"full", true);
  full.Settings.StorageCredentials = {u"ann", u"pw"};
  Serve({full, Vault(u"offline"), Vault(u"garbled"), Vault(u"new")});
  Service.Handle(LocationManager::GetLocationStats,
                 [](Fake::Call& call, const auto& uri, const auto&, auto& stats) {
                   if (uri == u"id:offline")
                     throw Common::Error(0x40011);
                   if (uri == u"id:garbled")
                     call.Misbehave = Fake::Fault::Garble;
                   stats = {.OccupiedSpace = Gigabyte / 2, .ArchivesDataSize = 0};
                   if (uri == u"id:full") {
                     stats = {.ArchivesCount = 3,
                              .SlicesCount = 1200,
                              .OccupiedSpace = 150 * Gigabyte,
                              .ArchivesDataSize = 100 * Gigabyte,
                              .FreeSpace = 20 * Gigabyte,
                              .OriginalDataSize = 300 * Gigabyte};
                   }
                 });

  const auto run = Halvcmd("list vaults --output=raw");

  EXPECT_THAT(run, Succeeded());
  EXPECT_EQ(run.Out,
            "full\tcentral\t/srv/full\t20 GB\t150 GB\t100 GB\t300 GB\t150%\ttrue\t3\t1200\n"
            "offline\tpersonal\t/srv/offline\t\t\t\t\t\tfalse\t\t\n"
            "garbled\tpersonal\t/srv/garbled\t\t\t\t\t\tfalse\t\t\n"
            "new\tpersonal\t/srv/new\t\t0.5 GB\t0 GB\t\t\tfalse\t\t\n");
  const auto [paths, parts, vaults] = Service.GetCalls(LocationManager::GetLocations).at(0);
  EXPECT_THAT(paths, testing::ElementsAre(u"id:full", u"id:offline", u"id:garbled", u"id:new"));
  EXPECT_EQ(parts, (GetLocationsOptions{.IncludeInfo = true, .IncludeSettings = true}));
  const auto [uri, logon, stats] = Service.GetCalls(LocationManager::GetLocationStats).at(0);
  EXPECT_EQ(logon, (AccessManagement::Logon{u"ann", u"pw"}));
}

TEST_F(ListVaults, AsksForTheStatisticsOfTheNextVaultsBeforeReadingOnesAndListsThemInOrder) {
  std::vector<Location> vaults;
  std::string names;
  for (char name = 'a'; name <= 'j'; ++name) {
    vaults.push_back(Vault(std::u16string(1, name)));
    names += std::string(1, name) + ' ';
  }
  Serve(vaults);
  Service.Hold(LocationManager::GetLocationStats);
  auto run = std::async(std::launch::async, [&] { return NamesListedBy(""); });
  // Eight are on their way before any is answered, in the order of the vaults.
  Service.AwaitCalls(LocationManager::GetLocationStats, 8);
  std::vector<std::u16string> asked;
  for (const auto& [uri, logon, stats] : Service.GetCalls(LocationManager::GetLocationStats))
    asked.push_back(uri);
  EXPECT_THAT(asked, testing::ElementsAre(u"id:a", u"id:b", u"id:c", u"id:d", u"id:e", u"id:f",
                                          u"id:g", u"id:h"));
  Service.Release(LocationManager::GetLocationStats);
  EXPECT_EQ(run.get(), names);
  EXPECT_EQ(Service.GetCalls(LocationManager::GetLocationStats).size(), 10u);
}

TEST_F(ListVaults, NeverShowsThePasswordOfALocation) {
  Location vault = Vault(u"offsite");
  vault.Settings.StorageUri = u"sftp://al:hunter2@nas/x2";
  Serve({vault});

  for (const std::string output : {"raw", "formatted"}) {
    const auto run = Halvcmd("list vaults --output=" + output);
    EXPECT_THAT(run, Succeeded());
    EXPECT_THAT(run.Out, testing::HasSubstr("sftp://al:*@nas/x2")) << output;
    EXPECT_THAT(run.Out, testing::Not(testing::HasSubstr("hunter"))) << output;
  }
}

TEST_F(ListVaults, ShowsItsHeaderEvenWithoutVaults) {
  Serve({});
  const auto run = Halvcmd("list vaults");
  EXPECT_THAT(run, Succeeded());
  EXPECT_THAT(run.Out, testing::ContainsRegex("^Name +Type +Location +Free +Occupied +Backed-up "
                                              "+Original +Total Ratio +Dedup +Archives +Backups"));
}

TEST_F(ListVaults, AsksForNoStatisticsOfTheVaultsThatItFiltersOut) {
  Serve({Vault(u"plain"), ManagedVault(u"node", false), ManagedVault(u"dedup", true)});
  EXPECT_EQ(NamesListedBy("--filter_managed"), "node dedup ");
  EXPECT_EQ(NamesListedBy("--filter_unmanaged"), "plain ");
  EXPECT_EQ(NamesListedBy("--filter_dedup"), "dedup ");
  EXPECT_EQ(NamesListedBy("--filter_managed --filter_unmanaged"), "");
  EXPECT_EQ(Service.GetCalls(LocationManager::GetLocationStats).size(), 4u);
}

TEST_F(ListVaults, ListsAVaultOfAKindThatItDoesNotKnow) {
  // A service of a later version may know more kinds of vaults; this one is not managed.
  Location later = Vault(u"later");
  later.Info.Kind = static_cast<LocationKind>(77);
  Serve({later, ManagedVault(u"node", false)});
  EXPECT_EQ(NamesListedBy(""), "later node ");
  EXPECT_EQ(NamesListedBy("--filter_unmanaged"), "later ");
}

TEST_F(ListVaults, LeavesTheTypeToTheService) {
  Serve({});
  using enum CentralizedCriteria;
  // A type written empty or blank lets every vault through, as it does left out.
  for (const auto& [filter, sent] : {std::pair{"", ALL_LOCATIONS},
                                     {"--filter_type=", ALL_LOCATIONS},
                                     {"'--filter_type= '", ALL_LOCATIONS},
                                     {"--filter_type=CENTRAL", IS_CENTRALIZED},
                                     {"--filter_type=personal", NOT_CENTRALIZED}}) {
    NamesListedBy(filter);
    EXPECT_EQ(std::get<0>(Service.GetCalls(LocationManager::GetLocationsUri).back()),
              LocationFilter{.IsCentralized = sent});
  }
  EXPECT_THAT(Halvcmd("list vaults --filter_type=shared"),
              FailedWith(0x1510025, "Unknown value 'shared' for filter 'filter_type'."));
}

TEST_F(ListVaults, PrintsNoTableWhenTheListCannotBeRead) {
  Serve({});
  Service.Fail(LocationManager::GetLocations, 0x40011);
  const auto run = Halvcmd("list vaults");
  EXPECT_THAT(run, FailedWith(0x40011));
  EXPECT_EQ(run.Out, "");
}

TEST_F(ListVaults, ThePathOfEachRowGivenBackToDeleteVaultNamesItsVault) {
  // Paths that differ in letter case alone, by a blank, or by a trailing separator.
  const std::vector<Location> vaults = {
      {.LocationUri = u"id:1", .Settings = {.Name = u"a", .StorageUri = u"/srv/Backups"}},
      {.LocationUri = u"id:2", .Settings = {.Name = u"b", .StorageUri = u"/srv/backups"}},
      {.LocationUri = u"id:3", .Settings = {.Name = u"c", .StorageUri = u"/srv/backups "}},
      {.LocationUri = u"id:4", .Settings = {.Name = u"d", .StorageUri = u"/srv/backups/"}},
  };
  Serve(vaults);
  Service.Handle(LocationManager::FindLocation,
                 [=](const auto& uri, const auto&, bool, auto& found) {
                   for (const Location& vault : vaults) {
                     if (vault.Settings.StorageUri == uri || vault.LocationUri == uri)
                       found = vault;
                   }
                 });
  const auto listed = Halvcmd("list vaults --output=raw");
  ASSERT_THAT(listed, Succeeded());
  std::vector<std::string> paths;
  std::istringstream rows(listed.Out);
  for (std::string row; std::getline(rows, row);) {
    const std::size_t path = row.find('\t', row.find('\t') + 1) + 1;
    paths.push_back(row.substr(path, row.find('\t', path) - path));
  }
  ASSERT_EQ(paths.size(), vaults.size());

  for (std::size_t row = 0; row < paths.size(); ++row) {
    SCOPED_TRACE(paths[row]);
    ASSERT_THAT(Halvcmd("delete vault '--loc=" + paths[row] + "'"), Succeeded());
    const Tol::CommandMessage sent = Work.GetMessages().at(row);
    EXPECT_EQ(DeleteLocationRequest(*sent.Argument).GetLocationUri(), vaults[row].LocationUri);
  }
}

}  // namespace
}  // namespace Testing
