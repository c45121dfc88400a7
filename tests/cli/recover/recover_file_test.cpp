#include "base/common/text_conversion.h"
#include "data/por/dump.h"
#include "domains/data_management/item_keys.h"
#include "interfaces/configuration.h"
#include "interfaces/file_backup.h"
#include "tests/cli/support/cli_test.h"
#include "tests/cli/support/managed_machine.h"
#include "tests/support/fake_service/archives/archives.h"
#include "tests/support/fake_service/items/standard_items.h"
#include "types/restore.h"

namespace Testing {
namespace {

using namespace ConfigurationManagement;
using AccessManagement::Logon;
using ArchiveManagement::ArchiveManager::ResolveFileItems;
using Common::Error;
using FileManagement::FileRestoreParams;
using FileManagement::OverwriteFiles;
using Gtob::Restore::FileMapping;
using Gtob::Restore::RestoreSpecification;
using TaskManagement::TaskManager::Deploy;
using TaskManagement::TaskManager::RunNow;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;
using testing::SizeIs;
using Text = std::u16string;
using Texts = std::vector<Text>;
using TextMap = std::map<std::string, Text>;
using Paths = std::list<FileManagement::PathListItem>;

constexpr auto Include = FileManagement::PathListItemType::PATH_INCLUDE;
constexpr auto Exclude = FileManagement::PathListItemType::PATH_EXCLUDE;
constexpr Common::Guid RecoverFileId = Common::MakeGuid("1AACCAFC-603D-410C-94F8-F130B69C4A96");

const std::string Recover =
    "recover file --loc=/vault --credentials=al,loc-s3cret --arc=docs --password=arc-s3cret ";
const std::string OnServer = " --service=hms";
const std::string EveryOption =
    "--backup=B1 --file=/etc,/home/al --target=/out --credentials=bo,out-s3cret --overwrite=older "
    "--recover_security=false --original_date=off --recover_absolute_path --reboot --reboot_after "
    "--silent_mode=on --process_priority=high --retry_count=3 --retry_delay=2m --ftp_active ";

/// The archive "docs", whose newest backup is B2. In it, a path is known as the path and `suffix`,
/// one of the texts that the backup's file system reads as the same path.
void ServeArchive(Fake::FakeService& service, const Fake::ItemTree& tree, const Text& suffix) {
  Fake::Archives archives(service, tree);
  const auto docs = archives.Add(
      u"/vault", {.ArchiveUri = u"arl:/machine/vault/docs", .Settings = {.Name = u"docs"}},
      u"arc-s3cret");
  archives.AddBackup(docs, u"B2", {.CreationTime = 2000});
  archives.AddBackup(docs, u"B1", {.CreationTime = 1000});
  service.Handle(ResolveFileItems, [suffix](const Text&, const Text&, const Logon&,
                                            const Texts& paths, std::vector<Texts>& found) {
    for (const Text& path : paths)
      found.push_back({u"its folder", path + suffix});
  });
}

/// The destination, the backup and the parameters of the last task.
auto GetRestoreCall(const Fake::Activities& work) {
  const auto tasks = work.GetTasks();
  return Fake::Decode(FileManagement::FileBackupManager::Restore,
                      tasks.at(tasks.size() - 1).Script.get());
}

FileRestoreParams GetParams(const Fake::Activities& work) {
  return std::get<FileRestoreParams>(GetRestoreCall(work));
}

RestoreConfiguration ConfigurationOfEveryOption() {
  RestoreConfiguration expected;
  expected.RestorePriority.Priority = 4;
  expected.FilesSecurity.PreserveSecuritySettings = false;
  expected.ErrorHandling.SilentMode = true;
  expected.Additional.SetCurrentDateTime = true;
  expected.Additional.SilentReboot = true;
  expected.Additional.RebootAfterOperation = true;
  expected.Additional.FtpConfiguration.ConnectionMode = 1;
  return expected;
}

class RecoverFile : public CliTest {
protected:
  RecoverFile() { ServeArchive(Service, Tree, u"/"); }

  /// Of the last message.
  RestoreSpecification GetSpecification() const {
    const auto messages = Work.GetMessages();
    const Tol::CommandMessage& message = messages.at(messages.size() - 1);
    EXPECT_EQ(message.Command, RecoverFileId);
    return RestoreSpecification(*message.Argument);
  }

  FileMapping GetMapping(std::size_t unit = 0) const {
    return FileMapping(GetSpecification().GetUnits().at(unit).GetSettings().CloneUnit());
  }

  void ExpectNoRecovery() const {
    EXPECT_THAT(Work.GetTasks(), IsEmpty());
    for (const Tol::CommandMessage& message : Work.GetMessages())
      EXPECT_NE(message.Command, RecoverFileId);
  }

  Fake::ItemTree Tree{Model};
};

TEST_F(RecoverFile, DeploysATaskWithEveryOptionAndRunsIt) {
  ASSERT_THAT(Halvcmd(Recover + EveryOption + "--exclude=*.tmp"), Succeeded());

  const auto [slice, password, logon, asked, found] = Service.GetCalls(ResolveFileItems).at(0);
  EXPECT_EQ(slice, u"arl:/machine/vault/docs/B1");
  EXPECT_EQ(password, u"arc-s3cret");
  EXPECT_EQ(logon, (Logon{u"al", u"loc-s3cret"}));
  EXPECT_EQ(asked, (Texts{u"/etc", u"/home/al"}));

  ASSERT_THAT(Work.GetTasks(), SizeIs(1));
  const TaskManagement::Task task = Work.GetTasks()[0];
  EXPECT_EQ(task.Name, u"Recovery task (halvcmd)");
  EXPECT_EQ(task.Category, "Halvcmd recovery");
  EXPECT_EQ(task.Description, u"A task of the halvcmd recovery command.");
  EXPECT_EQ(task.Attributes, (std::map<Text, Text>{{u"Autodeletion", u""}}));

  const auto [destination, backup, params] = GetRestoreCall(Work);
  EXPECT_EQ(destination, u"/out");
  EXPECT_EQ(backup, u"arl:/machine/vault/docs/B1");
  EXPECT_EQ(params,
            (FileRestoreParams{
                .Password = u"arc-s3cret",
                .WithCurrentDate = true,
                .RestoreSecurity = false,
                .RestoreAbsolutePaths = true,
                .RestoreToOriginalLocation = false,
                .Overwrite = OverwriteFiles::OVERWRITE_OLDER,
                .PathList = {{Include, u"/etc/"}, {Include, u"/home/al/"}, {Exclude, u"*.tmp"}},
                .Credentials = {u"al", u"loc-s3cret"},
                .DestinationCredentials = {u"bo", u"out-s3cret"},
                .FileRestoreOptions = ConfigurationOfEveryOption()}));

  EXPECT_EQ(Service.GetCalls(RunNow), std::vector{std::tuple(task.ID, false)});
  EXPECT_EQ(Service.GetMessages(RunNow).at(0).Properties,
            (TextMap{{"{3C8D038A-E661-4cf3-AE0D-39ED13B877DA}", u"1"},
                     {"{94ECBE7E-EE59-41da-B23C-500E6E8830F7}", u"1"},
                     {"{F04C5B58-A900-4747-BAB8-856B3B46344D}", u"1"},
                     {"{88A38697-C629-46b4-8B73-A22A6B0B47B0}", u"3"},
                     {"{FA6B630E-AEDF-4580-BBA1-0466501E8BC7}", u"1"},
                     {"{1C8F98F2-EDC6-4528-B60B-E5CD5F4107D8}", u"120"}}));
}

TEST_F(RecoverFile, TakesAllOfTheNewestBackupToWhereItWasUnlessToldOtherwise) {
  ASSERT_THAT(Halvcmd(Recover + "--exclude=/tmp --recover_absolute_path=off"), Succeeded());

  FileRestoreParams expected{.Password = u"arc-s3cret",
                             .WithCurrentDate = true,
                             .RestoreSecurity = true,
                             .RestoreAbsolutePaths = true,
                             .RestoreToOriginalLocation = true,
                             .Overwrite = OverwriteFiles::OVERWRITE_ALL,
                             .PathList = {{Exclude, u"/tmp"}, {Include, u"hvfs:/slice"}},
                             .Credentials = {u"al", u"loc-s3cret"}};
  expected.FileRestoreOptions.Additional.RestoreMountPointContent = true;
  EXPECT_EQ(GetRestoreCall(Work),
            std::tuple(Text(), Text(u"arl:/machine/vault/docs/B2"), expected));
  EXPECT_THAT(Service.GetMessages(ResolveFileItems), IsEmpty());
  EXPECT_THAT(Service.GetMessages(RunNow).at(0).Properties, IsEmpty());

  ASSERT_THAT(Halvcmd(Recover + "--target=/out --overwrite=never"), Succeeded());
  EXPECT_FALSE(GetParams(Work).RestoreAbsolutePaths);
  EXPECT_EQ(GetParams(Work).Overwrite, OverwriteFiles::OVERWRITE_NONE);
  EXPECT_NE(Work.GetTasks().at(0).ID, Work.GetTasks().at(1).ID);
}

TEST_F(RecoverFile, ReindexesTheArchiveUnlessToldNotTo) {
  ASSERT_THAT(Halvcmd(Recover + "--recreate_archive_meta=false"), Succeeded());
  EXPECT_THAT(Work.GetMessages(), IsEmpty());
  ASSERT_THAT(Halvcmd(Recover), Succeeded());
  EXPECT_THAT(Work.GetMessages(), SizeIs(1));
}

TEST_F(RecoverFile, LaysTheOptionsOverTheMachinesDefaults) {
  Service.Handle(ConfigurationManager::GetConfiguration, [](const auto&, bool, auto& found) {
    const auto kept = std::make_shared<ProtectionConfiguration>();
    kept->Restore.RestorePriority.Priority = 2;
    kept->Restore.ErrorHandling.SilentMode = true;
    kept->Restore.Additional.RebootAfterOperation = true;
    kept->Restore.Additional.SetCurrentDateTime = true;
    found = {kept};
  });
  const auto configurationOf = [&](const std::string& options) {
    EXPECT_THAT(Halvcmd(Recover + "--file=/etc --use_registry_defaults" + options), Succeeded());
    return GetParams(Work).FileRestoreOptions;
  };

  RestoreConfiguration stored;
  stored.ErrorHandling.SilentMode = true;
  stored.Additional.SetCurrentDateTime = true;
  EXPECT_EQ(configurationOf(""), stored);
  EXPECT_EQ(configurationOf(" --silent_mode=off --original_date"), RestoreConfiguration());
  EXPECT_EQ(configurationOf("=off"), RestoreConfiguration());

  Service.Fail(ConfigurationManager::GetConfiguration, 0x40004);
  EXPECT_EQ(configurationOf(""), RestoreConfiguration());
}

TEST_F(RecoverFile, SendsAManagementServerOneMessageWithEveryOption) {
  ASSERT_THAT(Halvcmd(Recover + EveryOption + OnServer), Succeeded());
  EXPECT_THAT(Work.GetTasks(), IsEmpty());

  const RestoreSpecification sent = GetSpecification();
  EXPECT_EQ(sent.GetSettings().GetSource().GetUri(), u"arl:/machine/vault/docs/B1");
  EXPECT_EQ(sent.GetSettings().GetSource().GetPassword(), u"arc-s3cret");
  EXPECT_EQ(sent.GetSettings().GetSource().GetLocationCredentials(), (Logon{u"al", u"loc-s3cret"}));
  EXPECT_EQ(sent.GetSettings().GetConfiguration(), ConfigurationOfEveryOption());
  EXPECT_FALSE(sent.GetSettings().HasTargetCredentials());

  const Texts ids{u"file=%2fetc%2f&slice=arl%3a%2fmachine%2fvault%2fdocs%2fB1",
                  u"file=%2fhome%2fal%2f&slice=arl%3a%2fmachine%2fvault%2fdocs%2fB1"};
  ASSERT_THAT(sent.GetUnits(), SizeIs(2));
  for (std::size_t i = 0; i < ids.size(); ++i) {
    EXPECT_EQ(sent.GetUnits()[i].GetSubject().GetLocalID(), ids[i]);
    EXPECT_EQ(sent.GetUnits()[i].GetSubject().GetItemType(), "dms:dir");
    const Por::Unit mapping = GetMapping(i).CloneUnit();
    EXPECT_TRUE(mapping.HasTraitWithValue("Is", u"Gtob::Restore::FileMapping"));
    EXPECT_EQ(mapping.At("TargetPath"), Por::Unit(u"/out"));
    EXPECT_EQ(mapping.At("OverwriteExisting"), Por::Unit(2u));
    EXPECT_EQ(mapping.At("UseOriginalDate"), Por::Unit(false));
    EXPECT_EQ(mapping.At("RestoreAbsolutePath"), Por::Unit(true));
    EXPECT_EQ(mapping.At("RestoreSecurityAttributes"), Por::Unit(false));
    EXPECT_EQ(GetMapping(i).GetLocationCredentials(), (Logon{u"bo", u"out-s3cret"}));
  }
}

TEST_F(RecoverFile, LeavesToTheServerWhatWasNotGiven) {
  const auto run = Halvcmd(Recover + OnServer);

  ASSERT_THAT(run, Succeeded());
  EXPECT_THAT(run.Out, testing::MatchesRegex("\nTotal time: [0-9:]+\n"));
  ASSERT_THAT(GetSpecification().GetUnits(), SizeIs(1));
  EXPECT_EQ(GetSpecification().GetUnits()[0].GetSubject().GetLocalID(),
            u"file=hvfs%3a%2fslice&slice=arl%3a%2fmachine%2fvault%2fdocs%2fB2");
  const FileMapping mapping = GetMapping();
  EXPECT_FALSE(mapping.HasTargetPath());
  EXPECT_FALSE(mapping.HasOverwriteExisting());
  EXPECT_FALSE(mapping.HasUseOriginalDate());
  EXPECT_FALSE(mapping.HasRestoreSecurityAttributes());
  EXPECT_EQ(mapping.CloneUnit().At("RestoreAbsolutePath"), Por::Unit(false));
}

TEST_F(RecoverFile, TellsTheActivityThatTheServerStarted) {
  Por::Unit response =
      Por::Composite{{"RestoreActivity", Common::MakeGuid("abcdef01-2222-3333-4444-555555555555")}};
  Work.On(RecoverFileId, [response](Fake::Activity& activity) { activity.Succeed(response); });
  const auto run = Halvcmd(Recover + "--log=log" + OnServer);

  EXPECT_THAT(run, Succeeded());
  EXPECT_THAT(run.Out, testing::StartsWith(
                           "Recovery activity ID: 'ABCDEF01-2222-3333-4444-555555555555'\n"));
  EXPECT_THAT(
      Folder.Read("log"),
      HasSubstr("<restore_activity_id>ABCDEF01-2222-3333-4444-555555555555</restore_activity_id>"));

  Work.On(RecoverFileId, [](Fake::Activity& activity) {
    activity.Succeed(Por::Composite{{"Other", 1u}});
  });
  EXPECT_THAT(Halvcmd(Recover + "--log=log" + OnServer), Succeeded());
  EXPECT_THAT(Folder.Read("log"), Not(HasSubstr("restore_activity_id")));
}

TEST_F(RecoverFile, FindsTheFolderInAVirtualMachine) {
  Fake::AddVmFile(Tree, u"4711/out");
  Fake::AddVmFile(Tree, u"web/");

  ASSERT_THAT(Halvcmd(Recover + "--vmname=web --vmid=4711 --target=out --credentials=bo,pw"),
              Succeeded());
  EXPECT_EQ(std::get<0>(GetRestoreCall(Work)), u"4711/out");
  const Por::Unit context = Tree.GetQueries().back().Context;
  EXPECT_TRUE(context.Get<bool>("ExcludeDisks"));
  EXPECT_EQ(context.Get<Text>("AccessToken.UserName"), u"bo");

  ASSERT_THAT(Halvcmd(Recover + "--vmname=web" + OnServer), Succeeded());
  EXPECT_EQ(GetMapping().GetTargetPath(), u"web/");

  EXPECT_THAT(Halvcmd(Recover + "--vmname=db --target=out"),
              FailedWith(0x1512014, "Failed to resolve item 'db/out'."));
  // A path that two kinds of item answer to names neither.
  Fake::AddVmFile(Tree, u"web/share");
  Fake::DeclareExpert(Tree, "mms::vm::share", u"vm_file");
  Tree.Add(Tree.GetRoot(), {u"web/share", "mms::vm::share"}, u"web/share");
  EXPECT_THAT(Halvcmd(Recover + "--vmname=web --target=share"),
              FailedWith(0x1510019,
                         "'web/share' names more than one item: "
                         "('web/share','mms::vm::file'), ('web/share','mms::vm::share')."));
  EXPECT_THAT(Work.GetTasks(), SizeIs(1));
}

TEST_F(RecoverFile, RefusesWhatItCannotDoAsAsked) {
  EXPECT_THAT(Halvcmd("recover file --loc=/vault"), FailedWith(0x151002A, "'arc'"));
  EXPECT_THAT(Halvcmd(Recover + "--retry_count=3"), FailedWith(0x1512010, "'retry_delay'"));
  EXPECT_THAT(Halvcmd(Recover + "--exclude=/tmp" + OnServer), FailedWith(0x1510050, "'exclude'"));
  EXPECT_THAT(Service.GetMessages(), IsEmpty());

  for (const std::string& road : {std::string(), OnServer}) {
    EXPECT_THAT(Halvcmd(Recover + "--overwrite=Always" + road), FailedWith(0x1510019, "'Always'"));
    // Quoted as the line shows it, a secret's name inside keeping back what follows.
    const auto hidden = Halvcmd(Recover + "'--overwrite=x --password Qz8pw7Kv'" + road);
    EXPECT_THAT(hidden, FailedWith(0x1510019, "The parameter's value 'x --password*' is invalid."));
    EXPECT_THAT(hidden.Err, Not(HasSubstr("Qz8pw7Kv")));
    EXPECT_THAT(Halvcmd(Recover + "--backup=B3" + road), FailedWith(0x1510020));
  }
  ExpectNoRecovery();
}

TEST_F(RecoverFile, RecoversFromNoArchiveThatIsNotTheOneOfItsName) {
  Fake::Archives archives(Service, Tree);
  const auto twin = archives.Add(
      u"/vault", {.ArchiveUri = u"arl:/other/vault/docs", .Settings = {.Name = u"docs"}},
      u"arc-s3cret");
  archives.AddBackup(twin, u"B1", {.CreationTime = 3000});
  for (const std::string& road : {std::string(), OnServer}) {
    EXPECT_THAT(Halvcmd(Recover + "--backup=B1" + road),
                FailedWith(0x1512053,
                           "More than one archive in '/vault' is named 'docs': "
                           "arl:/machine/vault/docs, arl:/other/vault/docs."));
  }
  // A vault that gives its archives for any name.
  Tree.IgnorePathElements(DMS::MakeVaultItemKey(u"/vault"));
  std::string other = Recover;
  other.replace(other.find("--arc=docs"), 10, "--arc=papers");
  for (const std::string& road : {std::string(), OnServer}) {
    EXPECT_THAT(Halvcmd(other + "--backup=B1" + road),
                FailedWith(0x151205C,
                           "Asked for the archive 'papers' in '/vault', the service "
                           "answered with the archive 'docs' (arl:/machine/vault/docs)."));
  }
  ExpectNoRecovery();
}

TEST_F(RecoverFile, WritesOnlyToAnAbsolutePathOrAnAddress) {
  for (const std::string target : {"restore", "./r", "../r", "C:r", "~/r"}) {
    for (const std::string& road : {std::string(), OnServer}) {
      EXPECT_THAT(Halvcmd(Recover + "--target=" + target + road),
                  FailedWith(0x151201F,
                             "The path '" + target + "' of parameter 'target' is not absolute."));
    }
  }
  EXPECT_THAT(Halvcmd(Recover + "--target="),
              FailedWith(0x1510042, "Value of parameter 'target' is empty."));
  EXPECT_THAT(Service.GetMessages(), IsEmpty());

  // A path is one text: its commas are its own.
  for (const std::string target : {"/srv/r", "C:\\r", "\\\\nas\\r", "smb://nas/r", "/srv/a,,b"}) {
    ASSERT_THAT(Halvcmd(Recover + "--target=" + target), Succeeded()) << target;
    EXPECT_EQ(std::get<0>(GetRestoreCall(Work)), Common::Widen(target));
  }
}

TEST_F(RecoverFile, RecoversNothingUnlessEveryPathIsFound) {
  const std::vector<Texts> answers[] = {{{u"/a"}}, {{u"/a"}, {}}, {{u"/a"}, {u"folder", u""}}};
  for (const auto& answer : answers) {
    Service.Handle(ResolveFileItems, [answer](const Text&, const Text&, const Logon&, const Texts&,
                                              std::vector<Texts>& found) { found = answer; });
    EXPECT_THAT(Halvcmd(Recover + "--file=/a,/b"),
                FailedWith(0x1512012, "Failed to resolve path item '/b'."));
    // Named as the line shows it: a value of a word of its own up to its first '='.
    const auto run = Halvcmd(Recover + "--file /a,/b=Qz8pw7Kv");
    EXPECT_THAT(run, FailedWith(0x1512012, "Failed to resolve path item '/b=*'."));
    EXPECT_THAT(run.Err, Not(HasSubstr("Qz8pw7Kv")));
  }
  Service.Fail(ResolveFileItems, 0x40011);
  EXPECT_THAT(Halvcmd(Recover + "--file=/a" + OnServer), FailedWith(0x40011));
  ExpectNoRecovery();
}

/// A service that contradicts itself about what the paths name: a folder above, another item, a
/// second answer, or another file of the machine. Nothing is recovered, and the refusal names both.
TEST_F(RecoverFile, RecoversNothingThatThePathsDoNotName) {
  const Text report = u"/home/alice/documents/report.odt";
  Fake::AddVmFile(Tree, u"web/out");
  // The machine's folder "web/out", answered with that of another machine.
  Model.Answer([](const Dml::ViewSpec& view) -> std::optional<Fake::DataModel::Script> {
    const std::optional<Fake::ItemQuery> query = Fake::ReadItemQuery(view);
    if (!query || query->Wants != Fake::ItemQuery::Kind::Items || query->Keys.size() != 1 ||
        query->Keys[0].GetLocalID() != u"web/out")
      return std::nullopt;
    const Gtob::Gxt::Item other{
        .ID = {u"db/out", "mms::vm::file"}, .PathElement = u"db/out", .DisplayedName = u"db/out"};
    return Fake::DataModel::Script{.Rows = {Fake::ItemToRow(other)}};
  });
  const std::string asked = "Asked for the path '/home/alice/documents/report.odt' in the backup, ";
  const struct {
    const char* Name;
    std::vector<Texts> Answer;
    std::string Options;
    Common::ErrorCode Code;
    std::string Refusal;
  } cases[] = {
      {"another item",
       {{u"/home/bob"}},
       "",
       0x151205C,
       asked + "the service answered with '/home/bob'. Nothing was done."},
      {"the folder above",
       {{u"/home", u"/home/alice/documents"}},
       "",
       0x151205C,
       asked + "the service answered with '/home/alice/documents'. Nothing was done."},
      {"another letter case",
       {{u"/home/alice/documents/Report.odt"}},
       "",
       0x151205C,
       asked + "the service answered with '/home/alice/documents/Report.odt'. Nothing was done."},
      {"a second answer",
       {{report}, {u"/etc/shadow"}},
       "",
       0x151205C,
       "Asked the backup for the paths '/home/alice/documents/report.odt', the service answered "
       "'/home/alice/documents/report.odt', '/etc/shadow'. Nothing was done."},
      {"the folder of another machine",
       {{report}},
       " --vmname=web --target=out",
       0x14B002D,
       "Asked for the item ('web/out','mms::vm::file'), the service answered with the item "
       "('db/out','mms::vm::file'). Nothing was done."},
  };
  for (const auto& [name, answer, options, code, refusal] : cases) {
    Service.Handle(ResolveFileItems, [answer](const Text&, const Text&, const Logon&, const Texts&,
                                              std::vector<Texts>& found) { found = answer; });
    for (const std::string& road : {std::string(), OnServer}) {
      EXPECT_THAT(Halvcmd(Recover + "--recreate_archive_meta=no --file=" +
                          Common::Utf16ToUtf8(report) + options + road),
                  FailedWith(code, refusal))
          << name << road;
    }
  }
  EXPECT_THAT(Work.GetTasks(), IsEmpty());
  EXPECT_THAT(Work.GetMessages(), IsEmpty());
}

TEST_F(RecoverFile, FailsWithTheServicesError) {
  const std::string recover = Recover + "--recreate_archive_meta=no";
  Work.FailEach(Error(0x40004, u"The disk is full."));
  for (const std::string& road : {std::string(), OnServer}) {
    const auto run = Halvcmd(recover + road);
    EXPECT_THAT(run, FailedWith(0x40004, "The disk is full."));
    EXPECT_EQ(run.Out, "");
  }

  Service.Fail(Deploy, 0x1A3);
  EXPECT_THAT(Halvcmd(recover), FailedWith(0x1A3));
  EXPECT_THAT(Service.GetMessages(RunNow), SizeIs(1)) << "only the first task was started";
}

TEST_F(RecoverFile, StartsEachMachineFromTheOptions) {
  ManagedMachine alpha(Service);
  ManagedMachine beta(Service);
  ServeArchive(alpha.Service, Fake::ItemTree(alpha.Model), u"/");
  ServeArchive(beta.Service, Fake::ItemTree(beta.Model), u"//");
  RegisterMachines(Service,
                   {{.ID = alpha.Id, .Info = {.Name = u"alpha"}, .MachineAddress = alpha.Address},
                    {.ID = beta.Id, .Info = {.Name = u"beta"}, .MachineAddress = beta.Address}});
  const std::string onBoth = Recover + "--exclude=*.tmp --address=alpha,beta" + OnServer;

  ASSERT_THAT(Halvcmd(onBoth + " --file=/etc"), Succeeded());
  EXPECT_EQ(GetParams(alpha.Work).PathList, (Paths{{Include, u"/etc/"}, {Exclude, u"*.tmp"}}));
  EXPECT_EQ(GetParams(beta.Work).PathList, (Paths{{Include, u"/etc//"}, {Exclude, u"*.tmp"}}));

  ASSERT_THAT(Halvcmd(onBoth), Succeeded());
  EXPECT_EQ(GetParams(beta.Work).PathList, (Paths{{Exclude, u"*.tmp"}, {Include, u"hvfs:/slice"}}));
  ExpectNoRecovery();
}

TEST_F(RecoverFile, ShowsNoPasswordAnywhere) {
  Folder.Write("params",
               "--loc=/vault\n--credentials=al,loc-s3cret\n--arc=docs\n--password=arc-s3cret\n"
               "--target=/out\n--credentials=bo,out-s3cret\n");
  const std::string commands[] = {Recover + EveryOption, "recover file -f=params",
                                  Recover + "--target=ftp://bo:url-s3cret@host/out"};
  // The parameters of a file come last.
  const auto with = [](std::string command, const std::string& options) {
    return command.insert(std::min(command.find(" -f="), command.size()), options);
  };
  const auto expectHidden = [&](const std::string& command, int status) {
    SCOPED_TRACE(command);
    const auto run = Halvcmd(with(command, " --log=log --progress"),
                             {.Environment = {{"HALVANE_TRACE", "debug"}}});
    EXPECT_EQ(run.Status, status) << run.Err;
    EXPECT_THAT(run.Err, HasSubstr("/vault")) << "the trace is on";
    EXPECT_THAT(run.Out + run.Err + Folder.Read("log"), Not(HasSubstr("s3cret")));
  };
  for (const std::string& command : commands) {
    expectHidden(command, 0);
    expectHidden(with(command, OnServer), 0);
  }
  Work.On(RecoverFileId, [](Fake::Activity& activity) { activity.Fail(0x40004); });
  Service.Fail(RunNow, 0x40004);
  expectHidden(commands[0], 1);
  expectHidden(with(commands[0], OnServer), 1);
}

}  // namespace
}  // namespace Testing
