#include <algorithm>
#include <filesystem>

#include "base/common/number_text.h"
#include "interfaces/dml_view.h"
#include "interfaces/probe.h"
#include "tests/cli/support/cli_test.h"
#include "tests/support/fake_service/archives/archives.h"

namespace Testing {
namespace {

using ProbeManagement::ProbeManager::CheckLocationAccess;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;
using Text = std::u16string;

constexpr std::int64_t Hour = 3600;
constexpr std::int64_t FirstFebruary2024 = 1706745600;

class ListBackups : public CliTest {
protected:
  RunResult List(const std::string& options = {}, const Launch& launch = {}) {
    return Halvcmd("list backups --output=raw --loc=/srv/vault --arc=docs " + options, launch);
  }

  /// The first cell of each row.
  std::string ListIds(const std::string& options, const Launch& launch = {}) {
    const auto run = List(options, launch);
    EXPECT_THAT(run, Succeeded());
    std::string ids;
    std::istringstream rows(run.Out);
    for (std::string row; std::getline(rows, row);)
      ids += row.substr(0, row.find('\t'));
    return ids;
  }

  Fake::ItemTree Tree{Model};
  Fake::Archives Archives{Service, Tree};
  const Fake::Archives::Key Docs = Archives.Add(u"/srv/vault", {.Settings = {.Name = u"docs"}});
};

// The archive is read with the location that it follows: a general option between them ends
// nothing, whereas an option of the command there still ends the archive's options, as the README
// says.
TEST_F(ListBackups, ReadsTheArchiveAfterAGeneralOptionBetweenItAndItsLocation) {
  Archives.AddBackup(Docs, u"B1", {.CreationTime = FirstFebruary2024});
  for (const char* between : {"--output=raw", "--log=log --output=raw",
                              "--output=raw --log_format=structured --log=l2"}) {
    const auto run =
        Halvcmd("list backups --loc=/srv/vault " + std::string(between) + " --arc=docs");
    EXPECT_THAT(run, Succeeded()) << between;
    EXPECT_THAT(run.Out, testing::StartsWith("B1\t")) << between;
  }
  EXPECT_THAT(Halvcmd("list backups --loc=/srv/vault --utc --arc=docs"),
              FailedWith(0x151002A, "Parameter 'arc' is not defined."));
}

TEST_F(ListBackups, ListsInTheOrderOfTheService) {
  EXPECT_EQ(ListIds(""), "");

  Archives.AddBackup(Docs, u"B2",
                     {.Kind = 1,
                      .CreationTime = FirstFebruary2024 + Hour,
                      .Description = u"late",
                      .Size = 512,
                      .IsSliceDeleted = true});
  Archives.AddBackup(Docs, u"B1", {.Kind = 4, .CreationTime = FirstFebruary2024, .Size = 3});
  Archives.AddBackup(Docs, u"B3", {.Kind = 7, .IsImmutable = true});

  const auto run = List();
  EXPECT_THAT(run, Succeeded());
  EXPECT_EQ(run.Out,
            "B2\tincremental\ttrue\t01.02.2024 01:00:00\t512 bytes\tlate\n"
            "B1\tcdp\tfalse\t01.02.2024 00:00:00\t3 bytes\t\n"
            "B3\tnot_availible\ttrue\t\t0 bytes\t\n");
  EXPECT_THAT(Halvcmd("list backups --loc=/srv/vault --arc=docs.LMB").Out,
              testing::ContainsRegex("GUID +Type +Marked as Deleted +Date +Used Space +Comments"));
}

TEST_F(ListBackups, FiltersByKindAndLocalDate) {
  Archives.AddBackup(Docs, u"a", {.Kind = 0, .CreationTime = FirstFebruary2024 + 9 * Hour});
  Archives.AddBackup(Docs, u"b", {.Kind = 1, .CreationTime = FirstFebruary2024 + 23 * Hour});
  Archives.AddBackup(Docs, u"c", {.Kind = 2, .CreationTime = FirstFebruary2024 + 30 * Hour});
  Archives.AddBackup(Docs, u"d", {.Kind = 0});
  Archives.AddBackup(Docs, u"e", {.IsSliceDeleted = true, .IsImmutable = true});

  const std::pair<const char*, const char*> cases[] = {
      {"--show_deleted", "abcde"},
      {"--filter_type=FULL,Differential", "acd"},
      {"--filter_type=daily", ""},
      {"--filter_type=daily,all", "abcd"},
      {"--filter_date=01.02.2024", "ab"},
      {"--filter_date=1.2.2024,2.02.2024", "abc"},
      {"'--filter_date=01.02.2024 23'", "b"},
      {"'--filter_date=1.2.2024 9:00'", "a"},
      {"--filter_date=all,nonsense", "abcd"},
      {"--filter_date=01.02.2024 --filter_type=incremental,differential", "b"},
  };
  for (const auto& [options, ids] : cases)
    EXPECT_EQ(ListIds(options), ids) << options;

  EXPECT_EQ(List("--filter_date=02.02.2024 --filter_type=incremental --utc",
                 {.Environment = {{"TZ", "XXX-3"}}})
                .Out,
            "b\tincremental\tfalse\t01.02.2024 23:00:00\t0 bytes\t\n");
}

TEST_F(ListBackups, OpensTheArchiveWithItsSecretsAfterReindexingIt) {
  Archives.AddBackup(Archives.Add(u"/srv/vault", {.Settings = {.Name = u"hr"}}, u"key"), u"B1");
  const std::string command =
      "list backups --output=raw --loc=/srv/vault --credentials=ann,pw --arc=hr";

  // The listing needs the new index, so it must wait for it even so. It leaves no activity
  // running, so with --async standard output stays empty, and the rows go to standard error.
  const auto run = Halvcmd(command + " --password=key --async");
  EXPECT_EQ(run.Status, 0);
  EXPECT_EQ(run.Out, "");
  EXPECT_EQ(run.Err, "B1\tfull\tfalse\t\t0 bytes\t\n");

  const auto [uri, logon, mode, granted] = Service.GetCalls(CheckLocationAccess).at(0);
  EXPECT_EQ(uri + u' ' + logon.UserName + u' ' + logon.Password, u"/srv/vault ann pw");
  EXPECT_EQ(mode, 1u);
  const Tol::CommandMessage message = Work.GetMessages().at(0);
  EXPECT_EQ(message.Command, Common::MakeGuid("DCEA4CED-01A8-4D40-8EBA-D7EEEF96764C"));
  EXPECT_EQ(message.Argument->Get<Text>("LocationUri"), u"/srv/vault");
  EXPECT_EQ(message.Argument->Get<Text>("LocationCredentials.Password"), u"pw");
  EXPECT_EQ(message.Argument->Get<Text>("ArchiveName"), u"hr");
  EXPECT_EQ(message.Argument->Get<Text>("ArchivePassword"), u"key");
  EXPECT_EQ(Tree.GetQueries().back().Context.Get<Text>("AccessToken.UserName"), u"ann");

  EXPECT_THAT(Halvcmd(command + " --password=guess"),
              FailedWith(Fake::Archives::WrongPasswordCode));
}

TEST_F(ListBackups, FailsWithTheReindexUnlessThereIsNothingToDo) {
  Work.FailEach(Common::Error(0x40001).SetNested(Common::Error(0x4000E)));
  EXPECT_THAT(List(), Succeeded());
  Work.FailEach(Common::Error(0x40001));
  EXPECT_THAT(List(), FailedWith(0x40001));

  EXPECT_THAT(List("--recreate_archive_meta=false"), Succeeded());
  EXPECT_FALSE(Tree.GetQueries().back().Context.Has("AccessToken"));
  EXPECT_FALSE(Tree.GetQueries().back().Context.Has("ArchivePassword"));
  Archives.Add(u"bsp://node/managed", {.Settings = {.Name = u"docs"}});
  EXPECT_THAT(Halvcmd("list backups --loc=bsp://node/managed --arc=docs"), Succeeded());
  Service.Succeed(CheckLocationAccess);  // It grants nothing.
  EXPECT_THAT(List(), Succeeded());
  Service.Fail(CheckLocationAccess, 0x40002);
  EXPECT_THAT(List(), Succeeded());
  EXPECT_EQ(Work.GetMessages().size(), 2u);
}

TEST_F(ListBackups, FailsWhenTheArchiveOrABackupCannotBeRead) {
  EXPECT_THAT(
      Halvcmd("list backups --loc=/srv/vault --arc=other"),
      testing::AllOf(FailedWith(0x1510028, "Failed to retrieve the archive list."),
                     FailedWith(0x1510065, "There is no archive 'other' in '/srv/vault'.")));
  EXPECT_THAT(
      Halvcmd("list backups --loc=smb://someone:secret@server/share --arc=docs"),
      FailedWith(0x1510065, "There is no archive 'docs' in 'smb://someone:*@server/share'."));

  Archives.AddBackup(Docs, u"B1");
  Tree.AddError(Docs, Common::Error(0x40003));
  EXPECT_THAT(List(), FailedWith(0x40003));

  Tree.Refuse(AddVault(Tree, u"/srv/vault"), Common::Error(0x40004));
  EXPECT_THAT(List(), testing::AllOf(FailedWith(0x1510028), FailedWith(0x40004)));
}

// Beyond the first backups, what tells each from those before waits in a file of the runtime
// folder. Where that file takes no more, the listing ends there, and says why and that the rows
// shown are not all.
TEST_F(ListBackups, SaysThatItIsCutShortWhereTheRuntimeFolderTakesNoMore) {
  // The first 8,192 are held in memory, and the fingerprints of 4,095 more wait there.
  constexpr std::size_t Backups = 8192 + 4096 + 50;
  for (std::size_t number = 1; number <= Backups; ++number)
    Archives.AddBackup(Docs, u"B" + Common::ToDecimalText(number));
  const std::string runtime = Folder / "run";
  std::filesystem::create_directory(runtime);
  const auto run = List("", {.Environment = {{"XDG_RUNTIME_DIR", runtime}}, .FileSizeLimit = 0});
  EXPECT_THAT(run, FailedWith(0x40003, "The folder of temporary files '" + runtime +
                                           "' takes no more of what tells the children of the "
                                           "item"));
  EXPECT_THAT(run.Err, HasSubstr("The listing is cut short after 12287 of them."));
  EXPECT_EQ(std::ranges::count(run.Out, '\n'), 12287);
  EXPECT_TRUE(run.Out.starts_with("B1\t"));
  EXPECT_TRUE(std::filesystem::is_empty(runtime));
}

TEST_F(ListBackups, RefusesBadOptionsBeforeItConnects) {
  EXPECT_THAT(Halvcmd("list backups"), FailedWith(0x151002A, "Parameter 'arc' is not defined."));
  EXPECT_THAT(Halvcmd("list backups --arc=docs --loc=/srv/vault"), FailedWith(0x151002A));
  EXPECT_THAT(Halvcmd("list backups --loc= --arc=docs"),
              FailedWith(0x1510042, "Value of parameter 'loc' is empty."));
  for (const std::string dates : {"31.02.2024", "ALL", "01.02.2024,all"}) {
    EXPECT_THAT(List("--filter_date=" + dates),
                FailedWith(0x151004F, "Invalid date format. The format must be 'DD.MM.YYYY'."));
  }
  EXPECT_THAT(List("--credentials=ann,pw"), FailedWith(0x1510050, "'credentials'"));
  EXPECT_THAT(Service.GetHellos(), IsEmpty());
}

// Ctrl-C ends a listing whose service has gone silent without waiting on what it will never
// answer: neither the views left open nor the reads of the reply keep the program until its last
// resort, which would say that the work may still be running. Nor does the activity that readied
// the archive, once seen to succeed, make the listing after it work that is done.
TEST_F(ListBackups, EndsAtCtrlCThoughTheServiceHasGoneSilent) {
  namespace Views = Dml::ViewManagement::ViewManager;
  Archives.AddBackup(Docs, u"B1", {.Kind = 1});
  // Each run counts its own calls, and takes back the freeze that it armed, which a program that
  // ends without another frame would leave for the next one's greeting.
  const auto interrupt = [&](const auto& silentAt, std::size_t passing) {
    const auto run = InterruptAt(silentAt, passing, "list backups --loc=/srv/vault --arc=docs");
    EXPECT_THAT(run.Err, Not(HasSubstr("The service does not answer"))) << run.Err;
    return run;
  };
  // While the activity that readies the archive is followed.
  EXPECT_NE(interrupt(Views::ReadSubscription, 1).Status, 0);
  // While the backups are read.
  const auto listing = interrupt(Views::OpenStaticView, 1);
  EXPECT_EQ(listing.Status, -SIGINT);
  EXPECT_THAT(listing.Err, HasSubstr("Interrupted."));
  EXPECT_EQ(listing.Out, "");
}

}  // namespace
}  // namespace Testing
