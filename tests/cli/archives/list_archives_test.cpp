#include "base/common/format.h"
#include "data/por/dump.h"
#include "interfaces/machine.h"
#include "tests/cli/support/cli_test.h"
#include "tests/support/fake_service/archives/archives.h"

namespace Testing {
namespace {

using namespace ArchiveManagement;
using AccessManagement::Logon;
using Por::Composite;
using testing::HasSubstr;
using testing::IsEmpty;

constexpr std::int64_t NoonOfFirstFebruary2024 = 1706788800;

class ListArchives : public CliTest {
protected:
  RunResult List(const std::string& options = {}, const Launch& launch = {}) {
    return Halvcmd("list archives --output=raw --loc=/srv/vault " + options, launch);
  }

  void Add(const ArchiveInfo& archive) { Archives.Add(u"/srv/vault", archive); }

  Por::Unit GetLastContext() const { return Tree.GetQueries().back().Context; }

  Fake::ItemTree Tree{Model};
  Fake::Archives Archives{Service, Tree};
  const Fake::ItemTree::Key Vault = AddVault(Tree, u"/srv/vault");
};

TEST_F(ListArchives, ListsTheOldestFirstInLocalTimeOrUtc) {
  Add({.Type = 2, .CreationTime = NoonOfFirstFebruary2024 + 61, .Settings = {.Name = u"system"}});
  Add({.Type = 1, .CreationTime = NoonOfFirstFebruary2024, .Settings = {.Name = u"docs"}});
  Add({.Type = 8, .Settings = {.Name = u"odd"}});
  Archives.Add(u"/srv/other", {.Settings = {.Name = u"elsewhere"}});
  const Launch east{.Environment = {{"TZ", "XXX-3"}}};

  const auto run = List("", east);
  EXPECT_THAT(run, Succeeded());
  EXPECT_EQ(run.Out,
            "odd\tunknown\t\n"
            "docs\tfile\t01.02.2024 15:00:00\n"
            "system\tdisk\t01.02.2024 15:01:01\n");
  EXPECT_THAT(List("--utc", east).Out, HasSubstr("docs\tfile\t01.02.2024 12:00:00\n"));
}

TEST_F(ListArchives, ShowsNineColumnsForAllEvenOfADamagedItem) {
  Add({.Type = 7,
       .CreationTime = NoonOfFirstFebruary2024,
       .OwnerName = u"ann",
       .MachineName = u"db1",
       .Size = 18446744073709551615u,
       .DataSize = 4096,
       .Settings = {.Name = u"sql", .Description = u"nightly", .ProtectedByPassword = true}});
  Tree.Add(Vault, {u"x", "dms:archive"}, u"damaged",
           Composite{{"Type", u"file"}, {"Size", 5u}, {"Settings", Composite{{"Description", 1}}}});

  for (const auto* option : {"--all", "-a"}) {
    const auto run = List(option);
    EXPECT_THAT(run, Succeeded());
    EXPECT_EQ(run.Out,
              "damaged\tunknown\t\t\t\t0\t\t0\t0\n"
              "sql\tmssql_database\t01.02.2024 12:00:00\tdb1\tann\t18446744073709551615\tnightly\t1"
              "\t4096\n");
  }
  EXPECT_THAT(List("--all=off").Out, testing::StartsWith("damaged\tunknown\t\n"));
  EXPECT_THAT(
      Halvcmd("list archives --loc=/srv/vault -a").Out,
      testing::ContainsRegex(
          "Name +Type +Date +Machine +Owner +Used Space +Comments +Encrypted +Backed-up data"));
}

// A listing shows its rows as they are: names that read like a host's logon are two archives,
// told apart, formatted and raw. Only an address written with the password of its logon keeps that
// back, as every address that a listing shows does.
TEST_F(ListArchives, ShowsNamesThatHoldAnAtSignAsTheyAre) {
  for (const char16_t* name : {u"u:p@h", u"v:q@h", u"mail:me@example.org", u"ftp://al:pw@nas"})
    Add({.Type = 1, .CreationTime = NoonOfFirstFebruary2024, .Settings = {.Name = name}});
  const Launch utc{.Environment = {{"TZ", "UTC"}}};

  const auto raw = List("", utc);
  EXPECT_THAT(raw, Succeeded());
  EXPECT_EQ(raw.Out,
            "u:p@h\tfile\t01.02.2024 12:00:00\n"
            "v:q@h\tfile\t01.02.2024 12:00:00\n"
            "mail:me@example.org\tfile\t01.02.2024 12:00:00\n"
            "ftp://al:*@nas\tfile\t01.02.2024 12:00:00\n");
  const auto formatted = Halvcmd("list archives --loc=/srv/vault", utc);
  EXPECT_THAT(formatted, Succeeded());
  EXPECT_THAT(formatted.Out, testing::ContainsRegex("\nu:p@h +file +01.02.2024 12:00:00\n"
                                                    "v:q@h +file +01.02.2024 12:00:00\n"
                                                    "mail:me@example.org +file +"));
  EXPECT_THAT(formatted.Out, HasSubstr("\nftp://al:*@nas "));
  EXPECT_THAT(formatted.Out + raw.Out, testing::Not(HasSubstr(":pw@")));
}

TEST_F(ListArchives, ReindexesTheVaultUnlessToldNotTo) {
  EXPECT_THAT(List("--credentials=ann,secret"), Succeeded());
  EXPECT_EQ(GetLastContext().Get<std::u16string>("AccessToken.Password"), u"secret");
  EXPECT_THAT(List("--recreate_archive_meta=false"), Succeeded());
  EXPECT_FALSE(GetLastContext().Has("AccessToken"));

  const auto calls = Service.GetCalls(ArchiveManager::ReindexLocation);
  ASSERT_EQ(calls.size(), 1u);
  const auto& [uri, media, password, logon] = calls[0];
  EXPECT_EQ(uri, u"/srv/vault");
  EXPECT_THAT(media, IsEmpty());
  EXPECT_EQ(password, u"");
  EXPECT_EQ(logon, (Logon{u"ann", u"secret"}));
}

TEST_F(ListArchives, LeavesItsFiltersToTheService) {
  Add({.Type = 1, .Settings = {.Name = u"docs"}});
  Add({.Type = 3, .Settings = {.Name = u"apps"}});
  Add({.Type = 2, .Settings = {.Name = u"held"}, .IsDeleted = true, .IsImmutable = true});

  EXPECT_EQ(List("--filter_type=Disk,file,disk --show_deleted").Out,
            "docs\tfile\t\nheld\tdisk\t\n");
  EXPECT_EQ(GetLastContext().At("ArchiveTypeTag"), Por::Unit(Por::Array{1u, 2u}));

  EXPECT_EQ(List("--filter_type=ALL,nonsense").Out, "docs\tfile\t\napps\tvss\t\n");
  EXPECT_FALSE(GetLastContext().Has("ArchiveTypeTag"));
  EXPECT_FALSE(GetLastContext().Get<bool>("IncludeDeletedImmutable"));
}

TEST_F(ListArchives, RefusesBadOptionsBeforeItConnects) {
  EXPECT_THAT(Halvcmd("list archives"), FailedWith(0x1510027, "Parameter 'loc' is not defined."));
  EXPECT_THAT(
      List("--service=HMS"),
      FailedWith(0x1510063, "The --address parameter must be specified because --service=hms."));
  EXPECT_THAT(List("--filter_type"),
              FailedWith(0x1510042, "Value of parameter 'filter_type' is empty."));
  // The low byte of the first letter of the last one is 'f'.
  for (const std::string types : {"disk,all", "unknown", "\u0166ile"})
    EXPECT_THAT(List("--filter_type=" + types), FailedWith(0x1510019)) << types;
  EXPECT_THAT(List("--utc=on"), FailedWith(0x151201F));
  EXPECT_THAT(List("--arc=docs"), FailedWith(0x1510050, "'arc'"));
  EXPECT_THAT(Service.GetHellos(), IsEmpty());

  Service.Fail(MachineManagement::CentralizedMachineManager::GetMachineIDList, 0x40002);
  EXPECT_THAT(List("--service=hms --address=db1"), FailedWith(0x40002));
}

TEST_F(ListArchives, PrintsNothingWhenTheListIsNotWhole) {
  Add({.Type = 1, .Settings = {.Name = u"docs"}});
  Tree.AddError(Vault, Common::Error(0x40003, u"A file is damaged."));
  const auto partial = List();
  EXPECT_THAT(partial, FailedWith(0x1510028, "Failed to retrieve the archive list."));
  EXPECT_THAT(partial, FailedWith(0x40003, "A file is damaged."));
  EXPECT_EQ(partial.Out, "");

  Service.Fail(ArchiveManager::ReindexLocation, 0x40004);
  const std::size_t queries = Tree.GetQueries().size();
  EXPECT_THAT(List(), FailedWith(0x40004));
  EXPECT_EQ(Tree.GetQueries().size(), queries);
}

TEST_F(ListArchives, ListsAllOfFiveThousand) {
  constexpr std::int64_t Count = 5000;
  std::string expected;
  for (std::int64_t number = 1; number <= Count; ++number) {
    Tree.Add(Vault, {Common::Format(u"{0}", number), "dms:archive"},
             Common::Format(u"a{0}", number), Composite{{"CreationTime", Count + 1 - number}});
    expected += 'a' + std::to_string(Count + 1 - number) + '\n';
  }

  const auto run = List();
  ASSERT_EQ(run.Status, 0) << run.Err;
  std::string names;
  std::istringstream rows(run.Out);
  for (std::string row; std::getline(rows, row);)
    names += row.substr(0, row.find('\t')) + '\n';
  EXPECT_TRUE(names == expected) << std::ranges::count(names, '\n') << " rows";
}

// The secure zone is one vault by each of its names, and a service that keeps its archives under
// one of them answers for it by any other: each lists the zone's archives, and its backups. A name
// one past those is another vault, and the same answer of the zone's archives to it is refused.
TEST_F(ListArchives, ListsTheSecureZoneByEachOfItsNames) {
  const std::string zoneNames[] = {"velt:/hsz",
                                   "velt:///hsz",
                                   "velt:hsz",
                                   "velt:hsz/",
                                   "VELT:/hsz",
                                   "velt:/./hsz",
                                   "hsz",
                                   "hsz/",
                                   "./hsz",
                                   "hvfs:/local?velt:/hsz",
                                   "hvfs:/local?velt:hsz",
                                   "hvfs:/local?hvfs:/local?velt:hsz/"};
  const std::string otherNames[] = {
      "/hsz", "hsz2", "velt:/HSZ", "velt:/hsz2", "hvfs:/local?hsz", "velt:hsz/x"};
  const Fake::ItemTree::Key zone = AddVault(Tree, u"velt:/hsz");
  Tree.SetAlias([&](const Fake::ItemTree::Key& asked) -> std::optional<Fake::ItemTree::Key> {
    if (asked.GetItemType() != "dms:vault")
      return std::nullopt;
    return zone;
  });
  const auto docs = Archives.Add(
      u"velt:/hsz",
      {.Type = 1, .CreationTime = NoonOfFirstFebruary2024, .Settings = {.Name = u"zdocs"}});
  Archives.AddBackup(docs, u"B1", {.CreationTime = NoonOfFirstFebruary2024});
  const Launch utc{.Environment = {{"TZ", "UTC"}}};
  for (const std::string& name : zoneNames) {
    SCOPED_TRACE(name);
    const auto archives = Halvcmd(
        "list archives --output=raw --loc='" + name + "' --recreate_archive_meta=false", utc);
    EXPECT_THAT(archives, Succeeded());
    EXPECT_EQ(archives.Out, "zdocs\tfile\t01.02.2024 12:00:00\n");
    const auto backups = Halvcmd(
        "list backups --output=raw --loc='" + name + "' --arc=zdocs --recreate_archive_meta=false",
        utc);
    EXPECT_THAT(backups, Succeeded());
    EXPECT_EQ(backups.Out, "B1\tfull\tfalse\t01.02.2024 12:00:00\t0 bytes\t\n");
  }
  for (const std::string& name : otherNames) {
    SCOPED_TRACE(name);
    const auto run = Halvcmd("list archives --loc='" + name + "' --recreate_archive_meta=false");
    EXPECT_THAT(run, FailedWith(0x1510028, "Failed to retrieve the archive list."));
    EXPECT_THAT(run.Err, HasSubstr("Asked for the children of the item ('" + name +
                                   "','dms:vault'), the service answered with the item"));
    EXPECT_EQ(run.Out, "");
  }
}

}  // namespace
}  // namespace Testing
