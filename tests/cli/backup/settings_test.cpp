// What the options of a backup put into its plan.

#include "interfaces/configuration.h"
#include "tests/cli/backup/backup_test.h"
#include "tests/support/scoped_variable.h"

namespace Testing {
namespace {

using namespace ConfigurationManagement;
using Por::Serialization::SerializeToUnit;
using testing::IsEmpty;

// Runs backup commands through Halvcmd and checks the plan that reaches the fake work service, or
// the refusal when the options are bad. Two tables pair option text with a function that makes the
// same change to a default BackupConfiguration, and ExpectSettings compares that expected object
// with the one in the plan. The first table is also joined into one long command, so its rows have
// to be able to stand together. Further tests feed a password in through files, console and XML,
// lay given options over defaults served by the machine, and check that refused commands never
// greet the service.
struct Setting {
  std::string Options;
  void (*Change)(BackupConfiguration& c);
};

/// No two of these touch the same field, and each leaves its default.
const std::vector<Setting> EveryOption{
    {"--password=hunter2",
     [](auto& c) {
       // Only the two password fields are set, one by one. AllOptionsGoTogether has already put an
       // algorithm into ArchiveProtection, and assigning the whole member here would wipe it.
       c.ArchiveProtection.UsePassword = true;
       c.ArchiveProtection.PasswordUrl = {u"", u"hunter2"};
     }},
    {"--compression=max", [](auto& c) { c.CompressionLevel.Level = 3; }},
    {"--cataloging=full", [](auto& c) { c.BackupCataloging.IsEnabled = true; }},
    {"--split=2", [](auto& c) { c.ArchiveSplitting.SplitSize = 2097152; }},
    {"--dedupe_at_source=off", [](auto& c) { c.Additional.DisableDedupeAtSource = true; }},
    {"--fixed_drive=off", [](auto& c) { c.Additional.FixedDriveBehaviorOnRemovable = false; }},
    {"--ftp_active", [](auto& c) { c.Additional.FtpConfiguration.ConnectionMode = 1; }},
    {"--tape_continue_empty", [](auto& c) { c.Additional.MediaSelectionRule = 135; }},
    {"--tape_eject_full",
     [](auto& c) {
       c.Additional.MediaEjectingRules = EjectingRules{false, true};
     }},
    {"--tape_overwrite",
     [](auto& c) { c.Additional.OverwriteDataOnTape = c.Tapes.OverwriteDataOnTape = true; }},
    {"--tape_move_back=off",
     [](auto& c) { c.Additional.PreserveTapesPosition = c.Tapes.PreserveTapesPosition = false; }},
    {"--process_priority=high", [](auto& c) { c.BackupPriority.Priority = 4; }},
    {"--hdd_speed=40p",
     [](auto& c) {
       // The first number tells the unit: 0 with the percentage 40 here, 1 with the 512 of '512kb'
       // in the next row.
       c.DiskSpeed = {0, 40};
     }},
    {"--network_speed=512kb",
     [](auto& c) {
       c.NetworkSpeed = {1, 512};
     }},
    {"--silent_mode=off", [](auto& c) { c.ErrorHandling.CommonErrorHandling.SilentMode = false; }},
    // In either order (the other is taken below).
    {"--retry_delay=2m --retry_count=3",
     [](auto& c) {
       c.ErrorHandling.CommonErrorHandling.ReattemptsCount = 3;
       // The delay is held in seconds: 2m becomes 2 * 60 = 120. A bare number is taken as seconds
       // too, as '--retry_delay=5' shows further down.
       c.ErrorHandling.CommonErrorHandling.ReattemptTimeFrame = {1, 120};
     }},
    {"--ignore_bad_sectors", [](auto& c) { c.ErrorHandling.IgnoreBadSectors = true; }},
    {"--reboot_after", [](auto& c) { c.Additional.RebootAfterOperation = true; }},
    {"'--pre_cmd=db freeze'",
     [](auto& c) {
       // A command of the user's own switches the default commands off. The row for --post_cmd
       // clears the same flag to the same value, so the two can be joined in either order.
       c.PrePostDataCommands.UseDefaultCommands = false;
       c.PrePostDataCommands.UsePreCommands = true;
       c.PrePostDataCommands.PreCommands.Command = u"db freeze";
     }},
    {"--post_cmd=thaw",
     [](auto& c) {
       c.PrePostDataCommands.UseDefaultCommands = false;
       c.PrePostDataCommands.UsePostCommands = true;
       c.PrePostDataCommands.PostCommands.Command = u"thaw";
     }},
    {"--exclude_hidden", [](auto& c) { c.Exclusions.ExcludeHidden = true; }},
    {"--exclude_system", [](auto& c) { c.Exclusions.ExcludeSystem = true; }},
    {"--exclude_names=core --exclude_mask=*.o,*.tmp",
     [](auto& c) {
       // Both options fill the one collection: the mask list is split at its comma and the name
       // joins it unchanged, which makes three entries.
       c.Exclusions.ExclusionMasks = {u"*.o", u"*.tmp", u"core"};
     }},
    {"--use_vss=Software_Auto", [](auto& c) { c.Volumes.UseVssFlags = 6; }},
    {"--multi_volume_snapshot=false", [](auto& c) { c.Volumes.UseMultiVolumeSnapshot = false; }},
    {"--snapshot=always", [](auto& c) { c.FileLevelBackupSnapshot.Mode = 0; }},
    {"--archive_format=12", [](auto& c) { c.ArchiveFormat = ArchiveFormats::Version12; }},
    {"--force_native_vss --self_extract --reboot", [](auto&) {}},
};

// These rows set fields again that EveryOption already uses, so they are run one at a time and
// never joined. The split size is given in units of 1048576 bytes: 8796093022207 of them make
// 0x7FFFFFFFFFF00000, the largest multiple that fits in a signed 64-bit number. The last row
// spells out default values and so expects no change.
const std::vector<Setting> OtherValues{
    {"--encryption=aes128 --password=pw",
     [](auto& c) {
       // This replaces the whole member, so the password has to be put in after it; the other way
       // round it would be lost.
       c.ArchiveProtection = {true, 1};
       c.ArchiveProtection.PasswordUrl = {u"", u"pw"};
     }},
    // A password keeps a comma that is in double quotes, and a command keeps all its commas.
    {"'--password=\"pa,ss\"'",
     [](auto& c) {
       c.ArchiveProtection.UsePassword = true;
       c.ArchiveProtection.PasswordUrl = {u"", u"pa,ss"};
     }},
    {"'--pre_cmd=logger a,,b,'",
     [](auto& c) {
       c.PrePostDataCommands.UseDefaultCommands = false;
       c.PrePostDataCommands.UsePreCommands = true;
       c.PrePostDataCommands.PreCommands.Command = u"logger a,,b,";
     }},
    {"--split=8796093022207", [](auto& c) { c.ArchiveSplitting.SplitSize = 0x7FFFFFFFFFF00000; }},
    {"--tape_full_empty", [](auto& c) { c.Additional.MediaSelectionRule = 129; }},
    {"--tape_full_empty=off --tape_continue_empty",
     [](auto& c) { c.Additional.MediaSelectionRule = 134; }},
    {"--tape_eject_full --tape_eject_successful",
     [](auto& c) {
       // With both options given, ejecting after success wins and the rule for full tapes is left
       // off, though --tape_eject_full alone sets it.
       c.Additional.MediaEjectingRules = EjectingRules{true, false};
     }},
    {"--use_vss=none", [](auto& c) { c.Volumes.UseVssFlags = 0; }},
    {"--use_vss=native", [](auto& c) { c.Volumes.UseVssFlags = 2; }},
    {"--use_vss=software", [](auto& c) { c.Volumes.UseVssFlags = 4; }},
    {"--use_vss=hardware", [](auto& c) { c.Volumes.UseVssFlags = 8; }},
    {"--snapshot=none", [](auto& c) { c.FileLevelBackupSnapshot.Mode = 2; }},
    {"--ftp_active=off --tape_eject_successful=off --dedupe_at_source --tape_move_back "
     "--use_vss=AUTO --snapshot=possible --archive_format=AUTO",
     [](auto&) {}},
};

class BackupSettings : public BackupTest {
protected:
  // The options are appended straight to BackUpEtc, so they need no blank in front. The expected
  // object must be complete: defaults plus whatever the options change.
  void ExpectSettings(const std::string& options, const BackupConfiguration& expected) {
    SCOPED_TRACE(options);
    // A failed ASSERT leaves only this helper, so a loop in the calling test still goes on to its
    // next row; the trace above names the row that failed.
    ASSERT_THAT(Halvcmd(BackUpEtc + options), Succeeded());
    // Comparing the serialized forms covers the whole configuration at once, so an option that
    // also disturbs a field it should leave alone fails here too.
    EXPECT_EQ(SerializeToUnit(GetPlan(Work).Options.BackupOptions), SerializeToUnit(expected));
  }

  void ServeConfiguration(std::list<std::shared_ptr<ConfigurationBase>> kept) {
    // The list is captured by value because the handler runs after this function has returned. The
    // pointers in it still share their objects with the caller.
    Service.Handle(ConfigurationManager::GetConfiguration,
                   [kept](const auto&, bool, auto& found) { found = kept; });
  }
};

TEST_F(BackupSettings, EachOptionChangesOnlyItsOwn) {
  for (const auto* table : {&EveryOption, &OtherValues}) {
    for (const auto& [options, change] : *table) {
      // A fresh default object for each row keeps the change of one row out of the next.
      BackupConfiguration expected;
      change(expected);
      ExpectSettings(options, expected);
    }
  }
}

TEST_F(BackupSettings, APasswordIsTheOneWrittenThroughEveryWayIn) {
  // A comma in double quotes is the password's; so is all that a variable holds: its quote opens
  // nothing and its blank starts no option, also in the quotes that a file of parameters gives it.
  const ScopedVariable variable("BACKUP_PW", "Sec\"ret --encryption=none");
  const std::u16string variablePassword = u"Sec\"ret --encryption=none";
  // This text goes into a batch file and the console's input, so it has no outer single quotes
  // such as the table rows use to carry double quotes through Halvcmd.
  const std::string line = BackUpEtc + "--password=\"pa,ss\"";
  Folder.Write("params.txt", "--password=\"pa,ss\"\n");
  // Two commands in one file, so this single run sends two plans.
  Folder.Write("batch.txt", line + "\n" + BackUpEtc + "--password=%BACKUP_PW%\n");
  Folder.Write("variable.txt", "--password=\"%BACKUP_PW%\"\n");
  // XML turns each &quot; into a double quote, so the value read is the same quoted text as in
  // params.txt.
  Folder.Write("backup.xml", R"(<c value="backup file" version="11"><include value="/etc"/>)"
                             R"(<loc value="/vault"/><arc value="daily"/>)"
                             R"(<password value="&quot;pa,ss&quot;"/></c>)");
  Folder.Write("variable.xml", R"(<c value="backup file" version="11"><include value="/etc"/>)"
                               R"(<loc value="/vault"/><arc value="daily"/>)"
                               R"(<password value="%BACKUP_PW%"/></c>)");
  // The elements of a braced list are evaluated from left to right, so the messages arrive in the
  // order written here.
  const RunResult runs[] = {
      Halvcmd(BackUpEtc + "-f=params.txt"),
      Halvcmd("run batch --loc=batch.txt"),
      Halvcmd("console", {.Input = line + "\nexit\n"}),
      Halvcmd("run from_xml --loc=backup.xml"),
      Halvcmd(BackUpEtc + "-f=variable.txt"),
      Halvcmd("run from_xml --loc=variable.xml"),
  };
  for (const RunResult& run : runs) {
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(run.Err, "");
  }
  // Seven passwords for six runs, in the order of sending: the second and third both come from
  // batch.txt.
  const std::u16string expected[] = {u"pa,ss", u"pa,ss",         variablePassword, u"pa,ss",
                                     u"pa,ss", variablePassword, variablePassword};
  // This has to stop the test on a mismatch, since the loop below indexes the messages by the size
  // of the expected list.
  ASSERT_EQ(Work.GetMessages().size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    const auto plan = Por::Serialization::DeserializeFromUnit<Gtob::Dto::ProtectionPlan>(
        Work.GetMessages()[i].Argument->At("ProtectionPlanData"));
    EXPECT_EQ(plan.Options.BackupOptions.ArchiveProtection.PasswordUrl.Password, expected[i]) << i;
  }
}

TEST_F(BackupSettings, AllOptionsGoTogether) {
  std::string all = "--encryption=aes192";
  // The algorithm is set before the loop because --encryption is in no row of EveryOption. The
  // option is refused without a password, which the first row brings.
  BackupConfiguration expected{.ArchiveProtection = {.Algorithm = 2}};
  for (const auto& [options, change] : EveryOption) {
    // The blank goes in front of each row, since the text already starts with --encryption.
    all += ' ' + options;
    change(expected);
  }
  ExpectSettings(all, expected);
}

TEST_F(BackupSettings, TheMachinesDefaultsYieldToWhatTheUserGives) {
  BackupConfiguration kept{
      .FileLevelBackupSnapshot = {2},
      .Volumes = {.UseMultiVolumeSnapshot = false, .UseNativeVssProvider = true},
      .CompressionLevel = {3},
      .ErrorHandling = {{.ReattemptOnError = false}},
      .Exclusions = {.ExclusionMasks = {u"*.bak"}},
      .Additional = {.MediaSelectionRule = 15, .FtpConfiguration = {1, 2121}},
      .ArchiveFormat = ArchiveFormats::Version11};
  const auto configuration = std::make_shared<ProtectionConfiguration>();
  // The served object gets its own copy, so the later edits to kept alter only what is expected
  // and not what the service answers.
  configuration->Backup = kept;
  ServeConfiguration({configuration});

  // The configuration is already being served, so a plan with the built-in values shows that it
  // was ignored, and the next check that it was not even asked for.
  ExpectSettings("--use_registry_defaults=off", {});
  EXPECT_THAT(Service.GetCalls(ConfigurationManager::GetConfiguration), IsEmpty());

  ExpectSettings("--use_registry_defaults", kept);
  // The check above found no earlier call, so the first one recorded belongs to the run just made.
  const auto [categories, getDefault, _] =
      Service.GetCalls(ConfigurationManager::GetConfiguration).at(0);
  EXPECT_EQ(categories, std::list{0u});
  EXPECT_FALSE(getDefault);

  kept.FileLevelBackupSnapshot.Mode = 0;
  // Choosing hardware also drops the machine's native provider: flag 8 is set and
  // UseNativeVssProvider goes back to false.
  kept.Volumes = {.UseMultiVolumeSnapshot = true, .UseNativeVssProvider = false, .UseVssFlags = 8};
  kept.CompressionLevel.Level = 0;
  // The retry options set only the delay, 5 seconds, and the count, 2. The leading false is the
  // machine's ReattemptOnError, which they leave as it was.
  kept.ErrorHandling.CommonErrorHandling = {false, true, {1, 5}, 2};
  // Masks are the exception to overriding: the given one is added to the machine's.
  kept.Exclusions.ExclusionMasks = {u"*.bak", u"*.o"};
  // The tape option touches only its own low bits: 15 is 8 + 7, and switching it off takes the 7
  // away and leaves the machine's 8. Likewise the FTP mode changes while port 2121 stays.
  kept.Additional = {.MediaSelectionRule = 8, .FtpConfiguration = {0, 2121}};
  kept.ArchiveFormat = ArchiveFormats::Automatic;
  // --use_registry_defaults comes last on purpose of the check: the given options win over the
  // machine's values wherever they stand.
  ExpectSettings(
      "--snapshot=always --multi_volume_snapshot=true --use_vss=hardware "
      "--compression=none --retry_count=2 --retry_delay=5 --exclude_mask=*.o "
      "--tape_continue_empty=off --ftp_active=off --archive_format=auto "
      "--use_registry_defaults",
      kept);
}

TEST_F(BackupSettings, AMachineWithoutDefaultsGetsTheBuiltInOnes) {
  const std::string options = "--use_registry_defaults --compression=high";
  const BackupConfiguration expected{.CompressionLevel = {2}};

  // Three ways to have no backup defaults: the request fails, the list is empty, or it holds a
  // configuration of another type. In none of them does the command fail, and the given
  // compression still applies.
  Service.Fail(ConfigurationManager::GetConfiguration, 0x1A3);
  ExpectSettings(options, expected);
  ServeConfiguration({});
  ExpectSettings(options, expected);
  ServeConfiguration({std::make_shared<GeneralConfiguration>()});
  ExpectSettings(options, expected);
}

TEST_F(BackupSettings, TheTypeOfBackupIsInThePlanAndInItsStart) {
  // No option at all means a full backup, 0, and transaction_log shares the value 1 with
  // incremental.
  for (const auto& [options, method] :
       std::map<std::string, std::uint32_t>{{"", 0},
                                            {"--arc_type=standard", 0},
                                            {"--backuptype=full", 0},
                                            {"--backuptype=Incremental", 1},
                                            {"--backuptype=differential", 2},
                                            {"--backuptype=transaction_log", 1}}) {
    SCOPED_TRACE(options);
    ASSERT_THAT(Halvcmd(BackUpEtc + options), Succeeded());
    const Por::SharedUnit argument = Work.GetMessages().back().Argument;
    // The method is written twice in one message, in the plan and in the request that starts it,
    // and the two must agree. The trailing dots complete the paths built below.
    for (const std::string part : {"ProtectionPlanData.", "Arguments.RequestData.Body."}) {
      EXPECT_EQ(argument->Get<std::uint32_t>(part + "BackupMethod"), method);
      EXPECT_EQ(argument->Get<std::uint32_t>(part + "DataType"), 0u);
    }
  }
}

TEST_F(BackupSettings, BadOptionsAreRefusedBeforeAnythingIsSent) {
  // Text is a fragment to look for in the message, not always all of it. The refused split size is
  // one above the largest accepted in OtherValues: 8796093022208 * 1048576 is 2 to the power of
  // 63, which no longer fits in a signed 64-bit number.
  const struct {
    std::string Line;
    Common::ErrorCode Code;
    std::string_view Text;
  } cases[] = {
      {"backup file", 0x1512003, "Both parameters ('--loc' and '--arc') are required."},
      {"backup file --loc= --arc=a", 0x1510042, "Value of parameter 'loc' is empty."},
      {"backup file --arc=a --loc=/v", 0x1512010, "Parameter 'arc' is either not defined or has"},
      {"backup file --loc=/v --arc=a", 0x1510038, "Parameter 'include' is not provided."},
      {"backup file --loc=/v --arc=a --include", 0x1510042,
       "Value of parameter 'include' is empty."},
      {BackUpEtc + "--loc=/second --arc=copy2.lmb", 0x151202D, "cannot end with a digit"},
      {BackUpEtc + "--encryption=none", 0x1512010, "Parameter 'password' is not defined."},
      {BackUpEtc + "--backuptype=log", 0x151201F, "Value 'log' is invalid."},
      {BackUpEtc + "--split=8796093022208", 0x151201F, "Parameter 'split' is invalid."},
      {BackUpEtc + "--use_vss=halvane", 0x1512006, "'halvane' is invalid for parameter 'use_vss'"},
      {BackUpEtc + "--snapshot=Always", 0x1510031, "'Always' is invalid for parameter 'snapshot'"},
      {BackUpEtc + "--snapshot=x --arc_type=always_incremental", 0x1512032, "file-level archives"},
      {BackUpEtc + "--retry_count=3", 0x1512010, "Parameter 'retry_delay' is not defined."},
      {BackUpEtc + "--retry_delay=2m", 0x1512010, "Parameter 'retry_count' is not defined."},
      {"backup file --loc=/v --arc=a '--include=/home, /etc'", 0x151201F,
       "The path ' /etc' of parameter 'include' is not absolute."},
      {"backup file --loc=/v --arc=a --include=/home,etc", 0x151201F,
       "The path 'etc' of parameter 'include' is not absolute."},
      // An empty word of the command line after a value is an empty member, as in a file.
      {"backup file --loc=/v --arc=a --include=/home ''", 0x1510042,
       "A value in the list of parameter 'include' is empty."},
      {BackUpEtc + "--password=pw ''", 0x1510042,
       "A value in the list of parameter 'password' is empty."},
      {BackUpEtc + "--output=json", 0x1512020, "Parameter 'output' is invalid."},
      {BackUpEtc + "--output=rwa", 0x151201F,
       "Value 'rwa' is invalid. Valid values are 'formatted, raw'."},
      {BackUpEtc + "--vmid=1 --vmname=web", 0x151200D, "mutually exclusive"},
      {BackUpEtc + "--include=/home", 0x1510050, "'include'"},
      {BackUpEtc + "--raw", 0x1510050, "'raw'"},
  };
  for (const auto& [line, code, text] : cases)
    EXPECT_THAT(Halvcmd(line), FailedWith(code, text)) << line;
  // One check after the loop covers all the cases: a single greeting from any of them would show
  // up here.
  EXPECT_THAT(Service.GetHellos(), IsEmpty());
}

}  // namespace
}  // namespace Testing
