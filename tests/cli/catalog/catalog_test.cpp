// The data catalog: what each command has the machine build, rebuild or forget, how it names the
// item, and what it refuses.

#include "base/common/text_conversion.h"
#include "data/por/dump.h"
#include "data/schema/unit_conversion.h"
#include "interfaces/archive.h"
#include "interfaces/location.h"
#include "tests/cli/support/cli_test.h"
#include "tests/cli/support/managed_machine.h"
#include "tests/support/fake_service/archives/archives.h"
#include "types/indexing.h"

namespace Gtob::Gxt {

void PrintTo(const ItemKey& key, std::ostream* out) {
  *out << Common::Utf16ToUtf8(FormatItemKey(key));
}

}  // namespace Gtob::Gxt

namespace Testing {
namespace {

namespace ArchiveManager = ArchiveManagement::ArchiveManager;
using AccessManagement::Logon;
using Gtob::Gxt::ItemKey;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;
using testing::SizeIs;

constexpr std::string_view CatalogId = "0EC5A3EC-B253-42CF-960C-6D7267D17D69";
constexpr std::string_view RebuildId = "F06B483C-B7BF-11E7-ABC4-CEC278B6B50A";
constexpr std::string_view DeleteId = "85AE7507-803D-4831-B935-A39063955C16";

const std::u16string DocsUri = u"/srv/vault#arl:/vault/machine/docs";

Gtob::Plain::IndexTarget ArgumentOf(const Tol::CommandMessage& message) {
  return Gtob::Plain::IndexTarget(*message.Argument);
}

class Catalog : public CliTest {
protected:
  Catalog() {
    Archives.AddBackup(Docs, u"B1");
    Archives.AddBackup(Docs, u"B2");
    // Each message notes how many times the location had been reindexed when it came.
    Work.OnEach([this](Fake::Activity& activity) {
      ReindexedBefore.push_back(Service.GetCalls(ArchiveManager::ReindexLocation).size());
      activity.Succeed();
    });
  }

  /// The one message that the line sent.
  Tol::CommandMessage SentBy(const std::string& line, const Launch& launch = {}) {
    const std::size_t before = Work.GetMessages().size();
    const RunResult run = Halvcmd(line, launch);
    EXPECT_EQ(run.Status, 0) << line << "\n" << run.Err;
    const auto messages = Work.GetMessages();
    EXPECT_EQ(messages.size(), before + 1) << line;
    return messages.size() == before + 1 ? messages.back() : Tol::CommandMessage();
  }

  /// Each line fails as said, and sends nothing.
  void ExpectRefused(
      const std::vector<std::tuple<std::string, Common::ErrorCode, std::string>>& cases) {
    for (const auto& [line, code, text] : cases)
      EXPECT_THAT(Halvcmd(line), FailedWith(code, text)) << line;
    EXPECT_THAT(Work.GetMessages(), IsEmpty());
  }

  Fake::ItemTree Tree{Model};
  Fake::Archives Archives{Service, Tree};
  const Fake::Archives::Key Docs = Archives.Add(u"/srv/vault", {.Settings = {.Name = u"docs"}});
  std::vector<std::size_t> ReindexedBefore;
};

TEST_F(Catalog, SendsTheItemWithTheLogonOfItsLocation) {
  const Tol::CommandMessage message =
      SentBy("catalog backup --loc=/srv/vault --credentials=ann,pw --arc=docs --backup=B1");
  EXPECT_EQ(Common::GuidToString(message.Command), CatalogId);
  EXPECT_EQ(Common::Utf16ToUtf8(Por::Util::DumpUnit(*message.Argument)),
            " Root (Composite)\n"
            "   [Is (Common::String) = Gtob::Plain::IndexTarget]\n"
            "   Logon (Composite)\n"
            "     [Is (Common::String) = AccessManagement::Logon]\n"
            "     [Version (y) = 1]\n"
            "     Password (Common::String) = ***\n"
            "     UserName (Common::String) = ann\n"
            "   Options (Composite)\n"
            "     CatalogServiceUri (Common::String) = http://127.0.0.1:9200\n"
            "   Uri (Composite)\n"
            "     [Is (Common::String) = Gtob::Gxt::ItemKey]\n"
            "     [PrimaryKey (NIL)]\n"
            "     [Version (y) = 1]\n"
            "     ItemType (Common::String) = dms:slice\n"
            "     LocalID (Common::String) = /srv/vault#arl:/vault/machine/docs/B1\n");
  EXPECT_EQ(ArgumentOf(message).GetLogon(), (Logon{u"ann", u"pw"}));
  EXPECT_EQ(message.ForceQueue, u"");
}

TEST_F(Catalog, EachCommandSendsItsOperationOnItsItem) {
  struct Case {
    std::string Line;
    std::string_view Command;
    ItemKey Uri;
    /// How many times the location was reindexed before the message.
    std::size_t Reindexed;
  };
  const Case cases[] = {
      {"catalog archive --loc=/srv/vault --arc=docs.LMBX", CatalogId, {DocsUri, "dms:archive"}, 1},
      {"catalog archive --loc=/srv/vault --arc=docs --rebuild",
       RebuildId,
       {DocsUri, "dms:archive"},
       0},
      {"catalog backup --loc=/srv/vault --arc=docs.lmb --backup=B2",
       CatalogId,
       {DocsUri + u"/B2", "dms:slice"},
       1},
      {"catalog vault --loc=/srv/vault", CatalogId, {u"/srv/vault", "dms:vault"}, 1},
      {"catalog vault --loc=/srv/vault --rebuild", RebuildId, {u"/srv/vault", "dms:vault"}, 0},
      {"catalog delete archive --loc=/srv/vault --arc=docs.lmbx",
       DeleteId,
       {DocsUri, "dms:archive"},
       0},
      {"catalog delete vault --loc=/srv/vault", DeleteId, {u"/srv/vault", "dms:vault"}, 0},
  };
  for (const Case& each : cases) {
    const std::size_t reindexed = Service.GetCalls(ArchiveManager::ReindexLocation).size();
    const Tol::CommandMessage message = SentBy(each.Line);
    EXPECT_EQ(Common::GuidToString(message.Command), each.Command) << each.Line;
    const Gtob::Plain::IndexTarget argument = ArgumentOf(message);
    EXPECT_EQ(argument.GetUri(), each.Uri) << each.Line;
    EXPECT_EQ(argument.GetLogon(), Logon()) << each.Line;
    EXPECT_EQ(argument.GetOptions().Get<std::u16string>("CatalogServiceUri"),
              u"http://127.0.0.1:9200")
        << each.Line;
    EXPECT_EQ(message.ForceQueue, u"") << each.Line;
    EXPECT_EQ(ReindexedBefore.back() - reindexed, each.Reindexed) << each.Line;
    EXPECT_EQ(Service.GetCalls(ArchiveManager::ReindexLocation).size() - reindexed, each.Reindexed)
        << each.Line;
  }

  // The reindexing names the location and its logon, and no archive's password.
  EXPECT_THAT(Halvcmd("catalog vault --loc=/srv/vault --credentials=ann,pw"), Succeeded());
  const auto reindexings = Service.GetCalls(ArchiveManager::ReindexLocation);
  const auto& [uri, media, password, logon] = reindexings.back();
  EXPECT_EQ(uri, u"/srv/vault");
  EXPECT_THAT(media, IsEmpty());
  EXPECT_EQ(password, u"");
  EXPECT_EQ(logon, (Logon{u"ann", u"pw"}));
}

/// A vault is catalogued, reindexed and forgotten under the one URI by which the service answers
/// for the location typed; a location that it does not know, by its error or by an answer that
/// names no URI, is refused, and nothing is sent.
TEST_F(Catalog, NamesTheVaultAsTheServiceAnswersForItOrNothing) {
  Service.Handle(LocationManagement::LocationManager::FindLocation,
                 [](const std::u16string& uri, auto&, bool, LocationManagement::Location& found) {
                   if (uri == u"/srv/nosuch")
                     throw Common::Error(0x40010, u"The location is not registered.");
                   if (uri != u"/srv/unknown")
                     found.LocationUri = uri == u"smb://ann@nas/share/" ? u"smb://nas/share" : uri;
                 });
  ExpectRefused({
      {"catalog vault --loc=/srv/nosuch", 0x40010, "The location is not registered."},
      {"catalog vault --loc=/srv/nosuch --rebuild", 0x40010, "The location is not registered."},
      {"catalog delete vault --loc=/srv/nosuch", 0x40010, "The location is not registered."},
      {"catalog vault --loc=/srv/unknown", 0x1510019, "Cannot find vault '/srv/unknown'."},
      {"catalog vault --loc=/srv/unknown --rebuild", 0x1510019,
       "Cannot find vault '/srv/unknown'."},
      {"catalog delete vault --loc=/srv/unknown", 0x1510019, "Cannot find vault '/srv/unknown'."},
      {"catalog delete archive --loc=/srv/unknown --arc=docs", 0x1510019,
       "Cannot find vault '/srv/unknown'."},
  });
  EXPECT_THAT(Service.GetCalls(ArchiveManager::ReindexLocation), IsEmpty());

  for (const std::string line :
       {"catalog vault", "catalog vault --rebuild", "catalog delete vault"}) {
    const std::size_t reindexed = Service.GetCalls(ArchiveManager::ReindexLocation).size();
    const Tol::CommandMessage message =
        SentBy(line + " --loc=smb://ann@nas/share/ --credentials=ann,pw");
    EXPECT_EQ(ArgumentOf(message).GetUri(), ItemKey(u"smb://nas/share", "dms:vault")) << line;
    const auto reindexings = Service.GetCalls(ArchiveManager::ReindexLocation);
    for (std::size_t i = reindexed; i < reindexings.size(); ++i)
      EXPECT_EQ(std::get<0>(reindexings[i]), u"smb://nas/share") << line;
  }
}

TEST_F(Catalog, LooksTheArchiveUpWithoutPasswordOrDeletedBackups) {
  for (const std::string line :
       {"catalog archive --loc=/srv/vault --credentials=ann,pw --arc=docs",
        "catalog backup --loc=/srv/vault --credentials=ann,pw --arc=docs --backup=B1",
        "catalog delete archive --loc=/srv/vault --credentials=ann,pw --arc=docs"}) {
    EXPECT_EQ(ArgumentOf(SentBy(line)).GetLogon(), (Logon{u"ann", u"pw"})) << line;
    const auto queries = Tree.GetQueries();
    const auto lookup = std::ranges::find_if(
        queries, [](const Fake::ItemQuery& query) { return query.PathElement == u"docs"; });
    ASSERT_NE(lookup, queries.end()) << line;
    EXPECT_EQ(lookup->Keys, (std::vector<ItemKey>{{u"/srv/vault", "dms:vault"}})) << line;
    EXPECT_FALSE(lookup->Context.Has("ArchivePassword")) << line;
    EXPECT_EQ(lookup->Context.Get<bool>("IncludeDeletedImmutable"), false) << line;
    EXPECT_EQ(lookup->Context.Get<std::u16string>("AccessToken.Password"), u"pw") << line;
  }
}

TEST_F(Catalog, NamesAnArchiveOfItsOwnURIThroughItsVault) {
  // A location may name an archive inside a vault; its segment after "arl:/" tags the message.
  const std::u16string vault = u"bsp://node/V#arl:/1234/x";
  Archives.Add(vault, {.ArchiveUri = u"arl:/5678/pc/docs", .Settings = {.Name = u"docs"}});
  const std::string loc = " --loc=bsp://node/V#arl:/1234/x --arc=docs";
  const ItemKey archive(vault + u"#arl:/5678/pc/docs", "dms:archive");

  for (const std::string command : {"catalog archive", "catalog delete archive"}) {
    const Tol::CommandMessage message = SentBy(command + loc);
    EXPECT_EQ(ArgumentOf(message).GetUri(), archive) << command;
    EXPECT_EQ(message.ForceQueue, u"AUTO_1234|1") << command;
  }
  const Tol::CommandMessage rebuild = SentBy("catalog archive --rebuild" + loc);
  EXPECT_EQ(Common::GuidToString(rebuild.Command), RebuildId);
  EXPECT_EQ(rebuild.ForceQueue, u"AUTO_1234|1");

  // So is a backup's; its message carries no tag.
  Archives.AddBackup({u"arl:/5678/pc/docs", "dms:archive"}, u"B7");
  const Tol::CommandMessage backup = SentBy("catalog backup --backup=B7" + loc);
  EXPECT_EQ(ArgumentOf(backup).GetUri(), ItemKey(vault + u"#arl:/5678/pc/docs/B7", "dms:slice"));
  EXPECT_EQ(backup.ForceQueue, u"");
}

TEST_F(Catalog, NamesTheItemWithoutTheTagsOfItsKey) {
  const ItemKey key(u"/srv/tagged#arl:/vault/machine/docs", "dms:archive");
  Tree.Add(Fake::AddVault(Tree, u"/srv/tagged"), Gtob::Gxt::WithProjectionTag(key, "gct::existing"),
           u"docs", Por::Serialization::SerializeToUnit(ArchiveManagement::ArchiveInfo{}));
  EXPECT_EQ(ArgumentOf(SentBy("catalog delete archive --loc=/srv/tagged --arc=docs")).GetUri(),
            key);
}

TEST_F(Catalog, TagsTheMessageWithTheFirstArchiveSegmentOfTheLocation) {
  struct Case {
    std::string Location;
    std::u16string Tag;
    /// The vault as the catalog is to name it.
    std::u16string Uri;
  };
  const Case cases[] = {
      {"arl:/abc", u"AUTO_abc|1", u"arl:/abc#arl:/abc"},
      {"arl:/", u"AUTO_|1", u"arl:/#arl:/"},
      {"c:/x/arl:/abc/def/arl:/zz", u"AUTO_abc|1", u"c:/x/arl:/abc/def/arl:/zz"},
      {"bsp://node/V#arl:/\u00e9t\u00e9/x", u"AUTO_\u00e9t\u00e9|1",
       u"bsp://node/V#arl:/\u00e9t\u00e9/x"},
      {"/srv/vault", u"", u"/srv/vault"},
      {"arl:", u"", u"arl:"},
      {"ARL:/x", u"", u"ARL:/x"},
      {"x#arl:y", u"", u"x#arl:y"},
  };
  for (const auto& [location, tag, uri] : cases) {
    for (const std::string command : {"catalog vault --rebuild", "catalog delete vault"}) {
      const Tol::CommandMessage message = SentBy(command + " --loc=" + location);
      EXPECT_EQ(message.ForceQueue, tag) << command << " " << location;
      EXPECT_EQ(ArgumentOf(message).GetUri(), ItemKey(uri, "dms:vault")) << location;
    }
  }
}

TEST_F(Catalog, TracesALocationWithoutAnArchiveSegmentAndGoesOn) {
  const Launch traced{.Environment = {{"HALVANE_TRACE", "error"}}};
  for (const std::string line : {"catalog vault --loc=/srv/vault", "catalog delete vault --loc=/x",
                                 "catalog archive --loc=/srv/vault --arc=docs"}) {
    const RunResult run = Halvcmd(line, traced);
    EXPECT_EQ(run.Status, 0) << line;
    EXPECT_THAT(run.Err, HasSubstr("Error parsing --loc field")) << line;
  }
  // The backup's message has no tag to make.
  const RunResult backup =
      Halvcmd("catalog backup --loc=/srv/vault --arc=docs --backup=B1", traced);
  EXPECT_EQ(backup.Status, 0);
  EXPECT_THAT(backup.Err, Not(HasSubstr("Error parsing")));
  // Without the trace, nothing is said.
  EXPECT_THAT(Halvcmd("catalog vault --loc=/srv/vault"), Succeeded());
}

TEST_F(Catalog, RefusesOptionsInDoubtAndSendsNothing) {
  ExpectRefused({
      {"catalog archive", 0x151002A, "Parameter 'arc' is not defined."},
      {"catalog archive --loc=/srv/vault", 0x151002A, "'arc'"},
      {"catalog archive --loc=/srv/vault --arc=", 0x1510042, "Value of parameter 'arc' is empty."},
      {"catalog archive --loc= --arc=docs", 0x1510042, "Value of parameter 'loc' is empty."},
      {"catalog archive --loc=/srv/vault --arc=docs --rebuild=yes", 0x151201F, "'yes'"},
      {"catalog archive --loc=/srv/vault --arc=docs --password=pw", 0x1510050, "'password'"},
      {"catalog archive --loc=/srv/vault --arc=docs --backup=B1", 0x1510050, "'backup'"},
      {"catalog backup --loc=/srv/vault --backup=B1", 0x151002A, "'arc'"},
      {"catalog backup --loc=/srv/vault --arc=docs --password=pw", 0x1510050, "'password'"},
      {"catalog backup --loc=/srv/vault --arc=docs --rebuild", 0x1510050, "'rebuild'"},
      {"catalog vault", 0x1510027, "Parameter 'loc' is not defined."},
      {"catalog vault --rebuild", 0x1510027, "'loc'"},
      {"catalog vault --rebuild=1", 0x151201F, "'1'"},
      {"catalog vault --loc=/srv/vault --arc=docs", 0x1510050, "'arc'"},
      {"catalog delete archive", 0x151002A, "'arc'"},
      {"catalog delete archive --loc=/srv/vault --arc=", 0x1510042,
       "Value of parameter 'arc' is empty."},
      {"catalog delete archive --loc=/srv/vault --arc=docs --rebuild", 0x1510050, "'rebuild'"},
      {"catalog delete vault", 0x1510027, "Parameter 'loc' is not defined."},
      {"catalog delete vault --loc=/srv/vault --rebuild", 0x1510050, "'rebuild'"},
  });
  EXPECT_THAT(Service.GetCalls(ArchiveManager::ReindexLocation), IsEmpty());
}

TEST_F(Catalog, SendsNothingForAnArchiveOrBackupThatIsNotThere) {
  ExpectRefused({
      {"catalog archive --loc=/srv/vault --arc=none", 0x1510028,
       "Failed to retrieve the archive list."},
      {"catalog archive --loc=/srv/other --arc=docs --rebuild", 0x1510028, ""},
      {"catalog delete archive --loc=/srv/vault --arc=none", 0x1510028, ""},
      {"catalog backup --loc=/srv/vault --arc=none --backup=B1", 0x1510028, ""},
      // Without --backup there is no backup to catalog: not the newest, nor any other.
      {"catalog backup --loc=/srv/vault --arc=docs", 0x1510020, ""},
      {"catalog backup --loc=/srv/vault --arc=docs --backup=", 0x1510042,
       "Value of parameter 'backup' is empty."},
      {"catalog backup --loc=/srv/vault --arc=docs --backup=b1", 0x1510020, ""},
  });
}

TEST_F(Catalog, SendsNothingWhenTheReindexingFails) {
  Service.Fail(ArchiveManager::ReindexLocation, Common::Error(0x40004, u"The vault is offline."));
  const std::size_t queries = Tree.GetQueries().size();
  ExpectRefused({
      {"catalog archive --loc=/srv/vault --arc=docs", 0x40004, "The vault is offline."},
      {"catalog backup --loc=/srv/vault --arc=docs --backup=B1", 0x40004, ""},
      {"catalog vault --loc=/srv/vault", 0x40004, ""},
  });
  // The archive was not even looked for.
  EXPECT_EQ(Tree.GetQueries().size(), queries);
  // A rebuild does not reindex.
  EXPECT_THAT(Halvcmd("catalog vault --loc=/srv/vault --rebuild"), Succeeded());
  EXPECT_THAT(Halvcmd("catalog archive --loc=/srv/vault --arc=docs --rebuild"), Succeeded());
}

TEST_F(Catalog, FailsWhenTheActivityDoes) {
  Work.OnEach([](Fake::Activity& activity) {
    activity.Fail(Common::Error(0x40011, u"The catalog is busy."));
  });
  for (const std::string line : {"catalog archive --loc=/srv/vault --arc=docs",
                                 "catalog backup --loc=/srv/vault --arc=docs "
                                 "--backup=B1",
                                 "catalog vault --loc=/srv/vault --rebuild",
                                 "catalog delete archive --loc=/srv/vault "
                                 "--arc=docs",
                                 "catalog delete vault --loc=/srv/vault"})
    EXPECT_THAT(Halvcmd(line), FailedWith(0x40011, "The catalog is busy.")) << line;
  EXPECT_THAT(Work.GetMessages(), SizeIs(5));
}

TEST_F(Catalog, RunsOnOneMachineAlone) {
  ManagedMachine alpha(Service);
  ManagedMachine beta(Service);
  alpha.Service.Handle(
      LocationManagement::LocationManager::FindLocation,
      [](const std::u16string& uri, auto&, bool, auto& found) { found.LocationUri = uri; });
  RegisterMachines(Service,
                   {{.ID = alpha.Id, .Info = {.Name = u"alpha"}, .MachineAddress = alpha.Address},
                    {.ID = beta.Id, .Info = {.Name = u"beta"}, .MachineAddress = beta.Address}});
  for (const std::string line : {"catalog vault --rebuild", "catalog delete vault"}) {
    const std::string onServer = line + " --loc=/srv/vault --service=hms --address=alpha";
    EXPECT_THAT(Halvcmd(onServer + ",beta"), FailedWith(0x1510019, "takes one")) << line;
    EXPECT_THAT(Halvcmd(onServer), Succeeded()) << line;
  }
  EXPECT_THAT(alpha.Work.GetMessages(), SizeIs(2));
  EXPECT_THAT(beta.Work.GetMessages(), IsEmpty());
  EXPECT_THAT(Work.GetMessages(), IsEmpty());
}

TEST_F(Catalog, ShowsTheLocationsPasswordNowhere) {
  Folder.Write("params", "--loc=/srv/vault\n--credentials=al,loc-s3cret\n--arc=docs\n");
  Folder.Write("vault", "--loc=/srv/vault\n--credentials=al,loc-s3cret\n");
  const std::string lines[] = {
      "catalog archive --loc=/srv/vault --credentials=al,loc-s3cret --arc=docs",
      "catalog archive --rebuild -f=params",
      "catalog backup --backup=B1 -f=params",
      "catalog delete archive -f=params",
      "catalog vault --loc=/srv/vault --credentials=al,loc-s3cret",
      "catalog vault -f=vault",
      "catalog delete vault --loc=arl:/V --credentials=al,loc-s3cret",
  };
  const Launch traced{.Environment = {{"HALVANE_TRACE", "debug"}}};
  for (std::string line : lines) {
    Folder.Write("log", "");
    const RunResult run = Halvcmd(line.insert(line.find(" -"), " --log=log --progress"), traced);
    EXPECT_EQ(run.Status, 0) << line << "\n" << run.Err;
    EXPECT_EQ(ArgumentOf(Work.GetMessages().back()).GetLogon(), (Logon{u"al", u"loc-s3cret"}))
        << line;
    EXPECT_THAT(run.Err, HasSubstr("CatalogServiceUri")) << "the argument is traced";
    EXPECT_THAT(run.Out + run.Err + Folder.Read("log"), Not(HasSubstr("s3cret"))) << line;
  }
  EXPECT_THAT(Work.GetMessages(), SizeIs(std::size(lines)));
}

}  // namespace
}  // namespace Testing
