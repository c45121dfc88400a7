// The course of a file backup: its sources, its destinations and what it reports.

#include <atomic>
#include <csignal>
#include <ctime>
#include <mutex>
#include <optional>

#include "base/common/text_conversion.h"
#include "tests/cli/backup/backup_test.h"
#include "tests/cli/support/managed_machine.h"
#include "types/archive_operations.h"

namespace Testing {
namespace {

using AccessManagement::Logon;
using Common::Error;
using namespace FileManagement::FileManager;
using namespace LocationManagement::LocationManager;
using testing::ElementsAre;
using testing::EndsWith;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;
using testing::SizeIs;

class BackupFile : public BackupTest {
protected:
  /// Returns the backup's URI.
  /// Made in the run, unless it says otherwise.
  std::u16string AddBackup(std::u16string_view id, ArchiveManagement::SliceInfo slice = {}) {
    if (slice.CreationTime == 0)
      slice.CreationTime = MadeInTheRun;
    return AddSlice(Tree, Archive, id, std::move(slice)).GetLocalID();
  }

  static Por::Unit MakeResult(const std::vector<std::u16string>& uris) {
    return MakeBackupResult(uris);
  }

  /// Each activity makes what `make` adds, and names what it gives.
  void Report(std::function<std::vector<std::u16string>()> make) {
    Work.OnEach(Making(std::move(make)));
  }

  const Fake::ItemTree::Key Archive =
      AddArchive(Tree, AddVault(Tree, u"/vault"), {.Settings = {.Name = u"daily"}});
};

TEST_F(BackupFile, SendsAPlanThatRunsOnce) {
  ASSERT_THAT(Halvcmd("backup file --include=/home,/etc --credentials=reader,r3ad "
                      "--loc=smb://nas/share --credentials=al,pw '--arc=[Machine Name]-[Plan].lmb' "
                      "--loc=/vault --arc=a]b[c --archive_comment=all --backup_comment=one "
                      "--cleanup --plain_archive"),
              Succeeded());

  ASSERT_THAT(Work.GetMessages(), SizeIs(1));
  EXPECT_EQ(Work.GetMessages()[0].Command,
            Common::MakeGuid("D332948D-A7A9-4E07-B76C-253DCF6E17FB"));
  EXPECT_TRUE(GetPlanData(Work).Get<bool>("IsTemporary"));
  EXPECT_EQ(GetPlanData(Work).Get<std::uint32_t>("SequenceNumber"), 1u);

  const auto plan = GetPlan(Work);
  EXPECT_FALSE(plan.ID.IsNull());
  EXPECT_EQ(plan.Name, u"Backup Now");
  EXPECT_EQ(plan.Enabled, 1u);
  EXPECT_EQ(plan.OwnerID, Fake::Activities::OwnerId);
  EXPECT_TRUE(plan.Options.CommonParameters.BackupToFile);
  EXPECT_EQ(plan.Options.SpecificParameters->Get<std::u16string>("BackupType"), u"gct::files");

  EXPECT_THAT(GetIncluded(plan), ElementsAre(u"/home", u"/etc"));
  EXPECT_EQ(plan.Target.Options.ProtectionSetAccessType, 2u);
  EXPECT_EQ(GetAccessToken(*plan.Target.Inclusions.at(1).Options), (Logon{u"reader", u"r3ad"}));
  // The sources are looked up with their own logon.
  const auto queries = Tree.GetQueries();
  const auto source = std::ranges::find_if(queries, [](const Fake::ItemQuery& query) {
    return query.Keys.size() == 1 && query.Keys[0].GetLocalID() == u"/etc";
  });
  ASSERT_NE(source, queries.end());
  EXPECT_EQ(GetAccessToken(source->Context), (Logon{u"reader", u"r3ad"}));

  const Gtob::Dto::DataRoute route{.Stages = {{.LocationUri = u"smb://nas/share",
                                               .ArchiveName = u"%Machine Name%-%Plan%",
                                               .ArchiveDisplayName = u"[Machine Name]-[Plan].lmb",
                                               .ArchiveComments = u"all",
                                               .SliceComments = u"one",
                                               .LocationCredentials = {u"al", u"pw"},
                                               .Configuration = {.CleanUpIfNoSpace = true},
                                               .DestinationKind = 2},
                                              {.LocationUri = u"/vault",
                                               .ArchiveName = u"a]b[c",
                                               .ArchiveDisplayName = u"a]b[c",
                                               .ArchiveComments = u"all",
                                               .SliceComments = u"one",
                                               .Configuration = {.CleanUpIfNoSpace = true},
                                               .DestinationKind = 1}}};
  EXPECT_EQ(Por::Serialization::SerializeToUnit(plan.Route),
            Por::Serialization::SerializeToUnit(route));
}

// An archive is read with the location that it follows: a general option between them ends
// nothing, whereas an option of the command there still ends the archive's options.
TEST_F(BackupFile, ReadsEachArchiveAfterAGeneralOptionBetweenItAndItsLocation) {
  const auto stages = [&] {
    std::vector<std::u16string> written;
    for (const Gtob::Dto::Stage& stage : GetPlan(Work).Route.Stages)
      written.push_back(stage.LocationUri + u" " + stage.ArchiveName);
    return written;
  };
  const std::pair<std::string, std::string> betweens[] = {
      {"--output=raw", "--log=log"}, {"--log=log --log_format=structured", "--output=raw"}};
  for (const auto& [first, second] : betweens) {
    ASSERT_THAT(Halvcmd("backup file --include=/etc --loc=/vault " + first +
                        " --arc=daily --loc=/second " + second + " --arc=copy"),
                Succeeded())
        << first;
    EXPECT_THAT(stages(), ElementsAre(u"/vault daily", u"/second copy")) << first;
  }
  EXPECT_THAT(Halvcmd("backup file --include=/etc --loc=/vault --cleanup --arc=daily"),
              FailedWith(0x1512010, "Parameter 'arc' is either not defined or has"));
}

TEST_F(BackupFile, WarnsOfAPathThatNamesNothingAndFailsIfAllDo) {
  const std::string backUp = "backup file --loc=/vault --arc=daily --log=log --include=";
  EXPECT_THAT(Halvcmd(backUp + "/a,/b"), FailedWith(0x1512014, "Failed to resolve item '/a, /b'."));
  EXPECT_THAT(Work.GetMessages(), IsEmpty());

  const auto run = Halvcmd(backUp + "/a,/etc");
  EXPECT_EQ(run.Status, 0);
  EXPECT_THAT(run.Err, HasSubstr("Warning 0x1512014: Failed to resolve item '/a'.\n"));
  EXPECT_THAT(Folder.Read("log"), testing::ContainsRegex("<message>.*Failed to resolve item"));
  EXPECT_THAT(GetIncluded(GetPlan(Work)), ElementsAre(u"/etc"));

  // Each is named as the line shows it: a further value after one that may name a secret's option
  // as '*', as the log's line shows it.
  const auto hidden = Halvcmd(backUp + "/etc /new_password /Qz8pw7Kv");
  EXPECT_EQ(hidden.Status, 0);
  EXPECT_THAT(hidden.Err, HasSubstr("Failed to resolve item '/new_password'.\n"));
  EXPECT_THAT(hidden.Err, HasSubstr("Failed to resolve item '*'.\n"));
  EXPECT_THAT(hidden.Err + Folder.Read("log"), testing::Not(HasSubstr("Qz8pw7Kv")));
}

TEST_F(BackupFile, QuotesAPathThatFailsToResolveAsTheLineShowsIt) {
  // The search for each path quotes it as the line shows it; the service's refusal, which quotes
  // it as it was sent, is searched for what the line keeps back.
  const std::pair<std::u16string, std::string> cases[] = {
      {u"/srv/x--password=Qz8pw7Kv", "/srv/x--password=*"},
      {u"/srv/my --password Qz8pw7Kv", "/srv/my --password*"},
  };
  for (const auto& [path, shown] : cases) {
    SCOPED_TRACE(shown);
    Tree.Refuse({path, "mms::file"}, Error(0x40011, u"The share of '" + path + u"' is offline."));
    const std::string line =
        "backup file --loc=/vault --arc=daily '--include=" + Common::Utf16ToUtf8(path) + "'";
    EXPECT_THAT(Halvcmd(line), FailedWith(0x14B000F,
                                          "The item provider has not properly resolved "
                                          "an item with key '('" +
                                              shown + "','mms::file')'."));
    const std::string told = RunTraced(std::vector{line}, 1).at(0);
    EXPECT_THAT(told, HasSubstr("error 0x40011: The share of '"));
    EXPECT_THAT(told, Not(HasSubstr("Qz8pw7Kv")));
  }
  EXPECT_THAT(Work.GetMessages(), IsEmpty());
}

TEST_F(BackupFile, FindsTheFilesOfAVirtualMachine) {
  AddVmFile(Tree, u"web//etc");
  for (const std::string option : {"--vmid", "--vmname", "--vmconfig"}) {
    ASSERT_THAT(Halvcmd(BackUpEtc + option + "=web"), Succeeded());
    EXPECT_THAT(GetIncluded(GetPlan(Work)), ElementsAre(u"web//etc"));
  }
  EXPECT_THAT(Halvcmd(BackUpEtc + "--vmname=db"), FailedWith(0x1512014, "item '/etc'"));
}

TEST_F(BackupFile, WritesAPlainArchiveToRemovableMediaUnlessToldOtherwise) {
  using enum LocationManagement::LocationKind;
  const std::tuple<LocationManagement::LocationKind, std::string, bool> cases[] = {
      {LOCAL_FOLDER_LOCATION, "", false},
      {CD_LOCATION, "", true},
      {REMOVABLE_DRIVE_LOCATION, "--loc=/other --arc=copy", true},
      {CD_LOCATION, "--plain_archive=off", false}};
  for (const auto& [kind, options, plain] : cases) {
    Service.Handle(FindLocation, [kind = kind](const auto& uri, const auto&, bool, auto& location) {
      location.Info.Kind = uri == u"/vault" ? kind : LOCAL_FOLDER_LOCATION;
    });
    ASSERT_THAT(Halvcmd(BackUpEtc + options), Succeeded());
    EXPECT_EQ(GetPlan(Work).Options.CommonParameters.BackupToFile, plain) << options;
  }

  Service.Fail(FindLocation, 0x1A3);
  EXPECT_THAT(Halvcmd(BackUpEtc), FailedWith(0x1A3));
  EXPECT_THAT(Work.GetMessages(), SizeIs(4));
}

TEST_F(BackupFile, CreatesADestinationFolderOnlyIfItIsMissing) {
  Service.Succeed(CreateDirectory);
  Service.Fail(GetFileInfo, 0x40014);
  EXPECT_THAT(Halvcmd(BackUpEtc), Succeeded());

  Service.Fail(GetFileInfo, Error(0x1A3).SetNested(Error(0x1A4).SetNested(Error(0x40011))));
  for (const std::string place : {"velt:/tape", "velt:/hsz", "hsz", "velt:hsz/", "hvfs:/online",
                                  "hvfs:/removable", "online://"})
    EXPECT_THAT(Halvcmd("backup file --include=/etc --loc=" + place + " --arc=a"), Succeeded());
  EXPECT_THAT(Service.GetCalls(CreateDirectory), IsEmpty());

  EXPECT_THAT(Halvcmd("backup file --include=/etc --loc=/new --credentials=al,pw --arc=a"),
              Succeeded());
  const auto [path, logon, name, _] = Service.GetCalls(CreateDirectory).at(0);
  EXPECT_EQ(path, u"/new");
  EXPECT_EQ(logon, (Logon{u"al", u"pw"}));
  EXPECT_EQ(name, u".");

  const std::size_t sent = Work.GetMessages().size();
  Service.Fail(CreateDirectory, Error(0x40014, u"Read-only."));
  const auto run = Halvcmd(BackUpEtc);
  EXPECT_THAT(run, FailedWith(0x1510053, "Cannot create location '/vault'."));
  EXPECT_THAT(run, FailedWith(0x40014, "Read-only."));
  EXPECT_THAT(Work.GetMessages(), SizeIs(sent));
}

// The secure zone is one vault by each of its names, and the service that finds it under another
// of them has found the one asked; a name one past them is another vault, which that answer is not.
TEST_F(BackupFile, TakesTheSecureZoneFoundByAnotherOfItsNames) {
  Service.Handle(FindLocation, [](const auto&, const auto&, bool, auto& location) {
    location.LocationUri = u"hsz";
    location.Settings.StorageUri = u"hsz";
  });
  for (const std::string zone : {"velt:/hsz", "velt:hsz/", "hvfs:/local?velt:/hsz", "./hsz"})
    EXPECT_THAT(Halvcmd("backup file --include=/etc --loc='" + zone + "' --arc=a"), Succeeded())
        << zone;
  const std::size_t sent = Work.GetMessages().size();
  for (const std::string other : {"/hsz", "hsz2", "velt:/HSZ"}) {
    const auto run = Halvcmd("backup file --include=/etc --loc='" + other + "' --arc=a");
    EXPECT_THAT(run, FailedWith(0xB90402)) << other;
    EXPECT_THAT(run.Err, HasSubstr("'" + other + "'")) << other;
  }
  EXPECT_THAT(Work.GetMessages(), SizeIs(sent));
}

TEST_F(BackupFile, ShowsProgressAndThenTheBackupThatWasMade) {
  Work.NeverEnd();
  auto process = Start(
      "backup file --include=/etc --loc=/vault --credentials=al,pw --arc=daily "
      "--password=hunter2 --progress --log=log --log_format=unstructured");
  Fake::Activity activity = Work.AwaitFollowed();
  activity.Progress(40);
  process.AwaitOutput("40%");
  const auto backup =
      AddBackup(u"B1", {.Kind = 1, .CreationTime = MadeInTheRun, .Description = u"one"});
  activity.Succeed(MakeResult({backup}));

  const auto run = process.Wait();
  EXPECT_EQ(run.Status, 0);
  EXPECT_THAT(run.Err, EndsWith("40%\n100%\n"));
  EXPECT_THAT(run.Out, EndsWith("\nCreated backup: B1\ntype: incremental\n"
                                "date: 01.01.2100 00:00:00\ncomment: one\n"));
  EXPECT_THAT(Folder.Read("log"), HasSubstr("backup:\n  guid: B1\n  type: incremental\n"
                                            "  date: 01.01.2100 00:00:00\n  comments: one\n"));
  // The backup is looked up with the destination's logon and the archive's password.
  const auto queries = Tree.GetQueries();
  const auto lookup = std::ranges::find_if(queries, [&](const Fake::ItemQuery& query) {
    return query.Keys.size() == 1 && query.Keys[0].GetLocalID() == backup;
  });
  ASSERT_NE(lookup, queries.end());
  EXPECT_EQ(GetAccessToken(lookup->Context), (Logon{u"al", u"pw"}));
  EXPECT_EQ(lookup->Context.Get<std::u16string>("ArchivePassword"), u"hunter2");
}

// A backup made is made: a signal that comes once the activity has succeeded, or whose stop
// reaches it only once it has, ends nothing of it. The command tells the backup as it would have
// without the signal, and where it cannot, its error names the backup, never a stop.
TEST_F(BackupFile, TellsTheBackupMadeWhateverSignalComesAtItsEnd) {
  // Each run makes B1 anew, once it has begun.
  const Fake::ItemTree::Key made{Archive.GetLocalID() + u"/B1", "dms:slice"};
  const Por::Unit result = MakeResult({made.GetLocalID()});
  Work.NeverEnd();
  std::mutex followed;
  std::optional<Fake::Activity> activity;
  // The stop of an activity that was about to succeed.
  Service.Handle(Tol::MessageProcessor::Control, [&](const Tol::ControlMessage&) {
    const std::lock_guard lock(followed);
    activity->SucceedUnlessEnded(result);
  });
  const std::string told =
      "\nCreated backup: B1\ntype: incremental\ndate: 01.01.2100 00:00:00\ncomment: \n";
  const struct {
    /// Else while the command follows the activity, which has yet to tell its success.
    bool WhileTheBackupIsLookedUp;
    Launch Output;
    bool Told;
  } cases[] = {
      {true, {}, true},
      {false, {}, true},
      {true, {.OutputFile = "/dev/full"}, false},
  };
  std::size_t started = 0;
  std::size_t stops = 0;
  for (const auto& [lookedUp, output, toldWhole] : cases) {
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
      SCOPED_TRACE(testing::Message() << lookedUp << ", " << output.OutputFile << ", " << signal);
      Tree.Remove(made);
      auto process = Start(BackUpEtc, output);
      {
        const std::lock_guard lock(followed);
        activity = Work.AwaitFollowed(++started);
      }
      AddSlice(Tree, Archive, u"B1", {.Kind = 1, .CreationTime = MadeInTheRun});
      std::atomic<bool> sent = false;
      Tree.SetGuard(made, [&, lookedUp = lookedUp](const Por::Unit&) {
        if (lookedUp && !sent.exchange(true))
          process.SignalTaken(signal);
      });
      if (lookedUp) {
        activity->Succeed(result);
      } else {
        process.Signal(signal);
        ++stops;
      }
      const auto run = process.Wait();
      if (toldWhole) {
        EXPECT_EQ(run.Status, 0) << run.Err;
        EXPECT_THAT(run.Out, EndsWith(told));
      } else {
        EXPECT_THAT(run, FailedWith(0x1512036, "The backup has been created ('B1')"));
      }
      EXPECT_THAT(run.Err, Not(HasSubstr("Interrupted")));
      EXPECT_THAT(Work.GetControls(), SizeIs(stops));
    }
  }
  Tree.SetGuard(made, [](const Por::Unit&) {});
}

TEST_F(BackupFile, SucceedsThoughABackupCannotBeDescribed) {
  Report([&] {
    const auto hidden = AddSlice(Tree, Archive, u"B2");
    Tree.Refuse(hidden, Error(0x40014));
    return std::vector{AddBackup(u"B1", {.Kind = 9}), hidden.GetLocalID(), AddBackup(u"B3")};
  });

  // Three stages, of which each makes a backup.
  const auto run =
      Halvcmd(BackUpEtc + "--loc=/vault --arc=weekly --loc=/vault --arc=monthly --log=log");
  EXPECT_EQ(run.Status, 0);
  EXPECT_THAT(run.Out,
              EndsWith("\nCreated backup: B1\ntype: not_availible\ndate: 01.01.2100 00:00:00\n"
                       "comment: \nCreated backup: B3\ntype: full\ndate: 01.01.2100 00:00:00\n"
                       "comment: \n"));
  EXPECT_THAT(run.Err, HasSubstr("Warning 0x1512012: Backup '/vault#arl:/vault/machine/daily/B2' "
                                 "has been created, but its details could not be read.\n"));
  // The unknown kind closes its element like any other, before what comes next.
  EXPECT_THAT(Folder.Read("log"),
              HasSubstr("<guid>B1</guid>\r\n    <type>not_availible</type>\r\n"
                        "    <date>01.01.2100 00:00:00</date>\r\n    <comments></comments>\r\n"
                        "  </backup>\r\n  <message><![CDATA[Warning 0x1512012: "
                        "Backup '/vault#arl:/vault/machine/daily/B2'"));
  EXPECT_THAT(Folder.Read("log"), HasSubstr("</message>\r\n  <backup>\r\n    <guid>B3</guid>"));

  Work.OnEach([](Fake::Activity& activity) { activity.Succeed(Por::Composite()); });
  EXPECT_THAT(Halvcmd(BackUpEtc), Succeeded());
}

// A name with "[" and "]" is the service's template, sent with "%" for each: the backup says in
// which archive it lies, by the name that every other command takes; a name typed as it stands
// says nothing more, nor does a template that the name made is typed as.
TEST_F(BackupFile, SaysWhichArchiveANameTemplateMade) {
  const auto vault = AddVault(Tree, u"/vault");
  const auto made = AddArchive(Tree, vault, {.Settings = {.Name = u"etc %web% 100%"}});
  const auto machine = AddArchive(Tree, vault, {.Settings = {.Name = u"web1 docs"}});
  Report([&] {
    return std::vector{AddSlice(Tree, made, u"T1", {.CreationTime = MadeInTheRun}).GetLocalID()};
  });
  const auto run = Halvcmd("backup file --include=/etc --loc=/vault '--arc=etc [web] 100%'");
  EXPECT_THAT(run, Succeeded());
  EXPECT_THAT(run.Out, HasSubstr("Created backup: T1\n"));
  EXPECT_THAT(run.Out,
              HasSubstr("comment: \nBackup 'T1' is in archive 'etc %web% 100%', the name that the "
                        "service made of 'etc [web] 100%', which a backup reads as its "
                        "template 'etc %web% 100%': other commands name the archive "
                        "'etc %web% 100%'.\n"));

  Report([&] {
    return std::vector{AddSlice(Tree, machine, u"T2", {.CreationTime = MadeInTheRun}).GetLocalID()};
  });
  EXPECT_THAT(Halvcmd("backup file --include=/etc --loc=/vault '--arc=[Machine Name] docs'").Out,
              HasSubstr("Backup 'T2' is in archive 'web1 docs', the name that the service made of "
                        "'[Machine Name] docs'"));

  Report([&] { return std::vector{AddBackup(u"T3", {.CreationTime = MadeInTheRun})}; });
  const auto plain = Halvcmd(BackUpEtc);
  EXPECT_THAT(plain, Succeeded());
  EXPECT_THAT(plain.Out, Not(HasSubstr("is in archive")));
  // Nor does a name with an extension, which the backup leaves out.
  Report([&] { return std::vector{AddBackup(u"T4", {.CreationTime = MadeInTheRun})}; });
  const auto extended = Halvcmd("backup file --include=/etc --loc=/vault --arc=daily.lmb");
  EXPECT_THAT(extended, Succeeded());
  EXPECT_THAT(extended.Out, Not(HasSubstr("is in archive")));
}

TEST_F(BackupFile, RefusesABackupThatItDidNotMake) {
  // The result names a backup that this backup did not make: one made before it began, one of
  // another archive, of the archive's name in another vault, or of a name that the variable of
  // the name asked does not give. Nothing of it is told as made, nor of one made beside it.
  const auto weekly =
      AddArchive(Tree, AddVault(Tree, u"/vault"), {.Settings = {.Name = u"weekly"}});
  const auto elsewhere =
      AddArchive(Tree, AddVault(Tree, u"/other"), {.Settings = {.Name = u"daily"}});
  const auto web =
      AddArchive(Tree, AddVault(Tree, u"/vault"), {.Settings = {.Name = u"web-daily"}});
  const std::string named = "The result of the backup names backup '";
  const std::string notMade = ": it is not the backup that the command made.";
  const std::string inNone = "', which is in none of the archives that the command backs up to (";
  using Made = std::vector<std::u16string>;
  const struct {
    const char* Kind;
    std::string Options;
    /// What the work makes as it runs, and the result names.
    std::function<Made()> Reported;
    std::string Text;
  } cases[] = {
      {"four days before", "--arc=daily",
       [&] { return Made{AddBackup(u"B0", {.CreationTime = 1700000000})}; },
       named + "/vault#arl:/vault/machine/daily/B0', made at 14.11.2023 22:13:20, before the "
               "activity that made it began at "},
      {"at no time", "--arc=daily",
       [&] { return Made{AddSlice(Tree, Archive, u"B9").GetLocalID()}; },
       named + "/vault#arl:/vault/machine/daily/B9', which the service shows without the time "
               "when it was made: it cannot be told from a backup made before the command's "
               "activity began."},
      {"another archive", "--arc=daily",
       [&] {
         return Made{AddSlice(Tree, weekly, u"W1", {.CreationTime = MadeInTheRun}).GetLocalID()};
       },
       named + "/vault#arl:/vault/machine/weekly/W1" + inNone + "'daily' in '/vault')" + notMade},
      {"another vault", "--arc=daily",
       [&] {
         return Made{AddSlice(Tree, elsewhere, u"D1", {.CreationTime = MadeInTheRun}).GetLocalID()};
       },
       named + "/other#arl:/vault/machine/daily/D1" + inNone + "'daily' in '/vault')" + notMade},
      {"beside one made", "--arc=daily",
       [&] {
         return Made{AddBackup(u"B1"),
                     AddSlice(Tree, weekly, u"W2", {.CreationTime = MadeInTheRun}).GetLocalID()};
       },
       named + "/vault#arl:/vault/machine/weekly/W2" + inNone + "'daily' in '/vault')" + notMade},
      {"another name than the variable gives", "'--arc=[Machine Name]-weekly'",
       [&] {
         return Made{AddSlice(Tree, web, u"M1", {.CreationTime = MadeInTheRun}).GetLocalID()};
       },
       named + "/vault#arl:/vault/machine/web-daily/M1" + inNone +
           "'%Machine Name%-weekly' in '/vault')" + notMade},
  };
  for (const auto& [kind, options, reported, text] : cases) {
    Report(reported);
    const auto run = Halvcmd("backup file --include=/etc --loc=/vault " + options);
    EXPECT_THAT(run, FailedWith(0x1512082, text)) << kind;
    EXPECT_THAT(run.Out, Not(HasSubstr("Created backup"))) << kind;
    EXPECT_THAT(run.Err, Not(HasSubstr("has been created"))) << kind;
  }

  // What the command made passes: in the archive that a variable names, or of a later stage.
  Report([&] {
    return Made{AddSlice(Tree, web, u"M2", {.CreationTime = MadeInTheRun}).GetLocalID()};
  });
  EXPECT_THAT(Halvcmd("backup file --include=/etc --loc=/vault '--arc=[Machine Name]-daily'").Out,
              HasSubstr("Created backup: M2\n"));
  Report([&] {
    return Made{AddSlice(Tree, elsewhere, u"D2", {.CreationTime = MadeInTheRun}).GetLocalID()};
  });
  EXPECT_THAT(Halvcmd("backup file --include=/etc --loc=/other --arc=weekly --loc=/vault "
                      "--arc=weekly --loc=/other --arc=daily")
                  .Out,
              HasSubstr("Created backup: D2\n"));
  // So does what a service whose clock runs a day behind ours dates in the second that its
  // activity began, by the same clock.
  const std::int64_t dayBehind = std::time(nullptr) - 86400;
  Work.OnEach([this, dayBehind](Fake::Activity& activity) {
    activity.Change([&](Por::Unit& row) { row.Set("Period.StartTime", dayBehind); });
    activity.Succeed(MakeResult({AddBackup(u"B4", {.CreationTime = dayBehind})}));
  });
  EXPECT_THAT(Halvcmd("backup file --include=/etc --loc=/vault --arc=daily").Out,
              HasSubstr("Created backup: B4\n"));
}

// What a backup prints as made is held by what it sent, and what the service's records carry
// back: the activity that the start names must carry this command's plan, the backups that its
// result names must be made since that activity began, by the service's clock, and be no more
// than the command makes. Another client's backup of the same archive, started a second before
// and named by the start while this command's own runs on, is not printed as made.
TEST_F(BackupFile, PrintsOnlyWhatItsOwnActivityMade) {
  const std::string named = "The result of the backup names ";
  const struct {
    std::string Name;
    /// How the service answers the start: the id of the activity that it names.
    std::function<Common::Guid(Fake::Activities& work, const Tol::CommandMessage& message)> Start;
    Common::ErrorCode Code;
    std::string Says;
  } cases[] = {
      {"another client's backup of the same archive, begun a second before",
       [&](Fake::Activities& work, const Tol::CommandMessage& message) {
         // Its own runs on, unnamed.
         work.Add().ShowArgument(*message.Argument);
         Por::Unit theirs = *message.Argument;
         theirs.Set("ProtectionPlanData.ID",
                    Common::MakeGuid("0BE00000-0000-0000-0000-00000000000A"));
         Fake::Activity rival = work.Add();
         rival.ShowArgument(theirs);
         rival.Change([](Por::Unit& row) {
           row.Set("Period.StartTime", row.Get<std::int64_t>("Period.StartTime") - 1);
         });
         rival.Succeed(MakeResult({AddBackup(u"R1")}));
         return rival.GetId();
       },
       0x1520025, " sent, 0BE00000-0000-0000-0000-00000000000A shown): it is not this command's."},
      {"a backup that another job made four minutes before",
       [&](Fake::Activities& work, const Tol::CommandMessage& message) {
         Fake::Activity own = work.Add();
         own.ShowArgument(*message.Argument);
         own.Succeed(MakeResult({AddBackup(u"E1", {.CreationTime = std::time(nullptr) - 240})}));
         return own.GetId();
       },
       0x1512082, named + "backup '/vault#arl:/vault/machine/daily/E1', made at "},
      {"two backups for the one asked",
       [&](Fake::Activities& work, const Tol::CommandMessage& message) {
         Fake::Activity own = work.Add();
         own.ShowArgument(*message.Argument);
         own.Succeed(MakeResult({AddBackup(u"T1"), AddBackup(u"T2")}));
         return own.GetId();
       },
       0x1512082,
       named + "2 backups ('T1', 'T2'), where the command makes 1: not all of them are the "
               "backups that the command made."},
  };
  for (const auto& [name, start, code, says] : cases) {
    SCOPED_TRACE(name);
    Service.Handle(
        Tol::MessageProcessor::Process,
        [work = Work, &start](const Tol::CommandMessage& message, Common::Guid& activity) mutable {
          activity = start(work, message);
        });
    const auto run = Halvcmd(BackUpEtc);
    EXPECT_THAT(run, FailedWith(code, says));
    EXPECT_THAT(run.Out, Not(HasSubstr("Created backup")));
    EXPECT_THAT(run.Err, Not(HasSubstr("has been created")));
  }

  // Its own, of the plan that it sent, made in the second that its activity began.
  const std::int64_t began = 1'700'000'000;
  Service.Handle(
      Tol::MessageProcessor::Process,
      [this, work = Work](const Tol::CommandMessage& message, Common::Guid& activity) mutable {
        Fake::Activity own = work.Add();
        own.ShowArgument(*message.Argument);
        own.Change([](Por::Unit& row) { row.Set("Period.StartTime", began); });
        own.Succeed(MakeResult({AddBackup(u"M1", {.CreationTime = began})}));
        activity = own.GetId();
      });
  const auto run = Halvcmd(BackUpEtc);
  EXPECT_THAT(run, Succeeded());
  EXPECT_THAT(run.Out, HasSubstr("Created backup: M1\n"));
}

TEST_F(BackupFile, ThatCannotBeToldNamesWhatWasMadeInItsError) {
  Report([&] { return std::vector{AddBackup(u"B1"), AddBackup(u"B3")}; });
  // Two stages, of which each makes a backup.
  const auto run = Halvcmd(BackUpEtc + "--loc=/vault --arc=weekly", {.OutputFile = "/dev/full"});
  EXPECT_THAT(run, FailedWith(0x1520010, "Failed to write to the standard output."));
  EXPECT_THAT(run.Err,
              HasSubstr("0x1512036: The backup has been created ('B1', 'B3'), but the "
                        "command failed after it: running it again would create another."));
  EXPECT_THAT(Work.GetMessages(), SizeIs(1));

  // One that the archive held before the command began is not told as made, there either.
  Work.OnEach([result = MakeResult({AddBackup(u"B5")})](Fake::Activity& activity) {
    activity.Succeed(result);
  });
  const auto earlier = Halvcmd(BackUpEtc, {.OutputFile = "/dev/full"});
  EXPECT_THAT(earlier, FailedWith(0x1512082, "which archive 'daily' in '/vault' held before"));
  EXPECT_THAT(earlier.Err, Not(HasSubstr("has been created")));

  // No backup, nothing to tell of it.
  Work.FailEach(Error(0x40004, u"The disk is full."));
  const auto failed = Halvcmd(BackUpEtc, {.OutputFile = "/dev/full"});
  EXPECT_THAT(failed, FailedWith(0x40004));
  EXPECT_THAT(failed.Err, Not(HasSubstr("0x1512036")));
}

TEST_F(BackupFile, FailsWithTheErrorOfItsActivity) {
  Work.FailEach(Error(0x40004, u"The disk is full."));
  const auto run = Halvcmd(BackUpEtc);
  EXPECT_THAT(run, FailedWith(0x40004, "The disk is full."));
  EXPECT_EQ(run.Out, "");
}

TEST_F(BackupFile, StartsEachMachineFromTheOptions) {
  ManagedMachine alpha(Service);
  ManagedMachine beta(Service);
  RegisterMachines(Service,
                   {{.ID = alpha.Id, .Info = {.Name = u"alpha"}, .MachineAddress = alpha.Address},
                    {.ID = beta.Id, .Info = {.Name = u"beta"}, .MachineAddress = beta.Address}});
  Fake::ItemTree alphaTree(alpha.Model);
  Fake::ItemTree betaTree(beta.Model);
  AddFile(alphaTree, u"/a");
  AddFile(betaTree, u"/b");
  ServeDestinations(alpha.Service);
  ServeDestinations(beta.Service);
  alpha.Service.Handle(FindLocation, [](const auto&, const auto&, bool, auto& location) {
    location.Info.Kind = LocationManagement::LocationKind::CD_LOCATION;
  });

  const auto run = Halvcmd(
      "backup file --include=/a,/b --loc=/vault --arc=daily --exclude_mask=*.o "
      "--service=hms --address=alpha,beta");

  ASSERT_EQ(run.Status, 0) << run.Err;
  const auto first = GetPlan(alpha.Work);
  const auto second = GetPlan(beta.Work);
  EXPECT_THAT(GetIncluded(first), ElementsAre(u"/a"));
  EXPECT_THAT(GetIncluded(second), ElementsAre(u"/b"));
  EXPECT_TRUE(first.Options.CommonParameters.BackupToFile);
  EXPECT_FALSE(second.Options.CommonParameters.BackupToFile);
  EXPECT_THAT(second.Options.BackupOptions.Exclusions.ExclusionMasks, ElementsAre(u"*.o"));
  EXPECT_NE(first.ID, second.ID);
  EXPECT_THAT(Work.GetMessages(), IsEmpty());
}

TEST_F(BackupFile, ShowsNoPasswordAnywhere) {
  const std::string options =
      "--include=/etc,smb://al:hunter1@nas/gone --credentials=al,hunter2 "
      "--loc=ftp://al:hunter3@nas/vault --credentials=al,hunter4 --arc=daily --password=hunter5 "
      "--loc=/spare --arc=weekly";
  Folder.Write("options", options);
  const auto daily = AddArchive(Tree, AddVault(Tree, u"ftp://al:hunter3@nas/vault"),
                                {.Settings = {.Name = u"daily"}});
  // Each run makes two backups of its own, of which the second cannot be described.
  char16_t run = u'0';
  Report([&] {
    ++run;
    const auto hidden = AddSlice(Tree, daily, std::u16string(u"H") + run);
    Tree.Refuse(hidden, Error(0x40014));
    return std::vector{
        AddSlice(Tree, daily, std::u16string(u"B") + run, {.CreationTime = MadeInTheRun})
            .GetLocalID(),
        hidden.GetLocalID()};
  });

  const auto expectNone = [&](int status, std::string_view traced) {
    for (const std::string& given : {options, std::string("--file_params=options")}) {
      const auto run = Halvcmd("backup file --log=log --progress " + given,
                               {.Environment = {{"HALVANE_TRACE", "debug"}}});
      EXPECT_EQ(run.Status, status);
      EXPECT_THAT(run.Err, HasSubstr(traced));
      EXPECT_THAT(run.Out + run.Err + Folder.Read("log"), Not(HasSubstr("hunter")));
    }
  };
  expectNone(0, "ProtectionPlanData");
  EXPECT_EQ(GetPlan(Work).Options.BackupOptions.ArchiveProtection.PasswordUrl.Password, u"hunter5");

  Service.Fail(GetFileInfo, 0x40011);
  expectNone(1, "Cannot create location");
}

}  // namespace
}  // namespace Testing
