// Validating archives, backups and vaults, and the rows that tell how each backup fared.

#include <regex>

#include "data/schema/unit_conversion.h"
#include "interfaces/location.h"
#include "interfaces/profile_vault.h"
#include "tests/cli/support/cli_test.h"
#include "tests/support/fake_service/archives/archives.h"
#include "types/archive_operations.h"
#include "types/backup_validation.h"
#include "types/validation_preparation.h"

namespace Testing {
namespace {

using AccessManagement::ProfileVault::AddTempAccount;
using DMS::ValidateBackup::BackupValidationResult;
using DMS::ValidateBackup::ValidateBackupResponse;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;
using testing::SizeIs;

// Validating an archive and validating a vault share this one operation; what tells them apart is
// whether the argument holds an archive name.
const Common::Guid ValidateArchivesId = Common::MakeGuid("E0D08CFE-0C57-11E0-9424-0D4CE0D72085");
const Common::Guid ValidateBackupId = Common::MakeGuid("489B4D82-0676-4f49-BC9F-C6F504A10721");

// Both lines end in a space so that a test can append options directly.
const std::string Archive = "validate archive --loc=/srv/vault --arc=docs ";
const std::string Vault = "validate vault --loc=/srv/vault ";

/// A backup's result, failed with `error` unless it is success.
BackupValidationResult Result(std::string_view backupId, Common::Error error = {},
                              std::u16string_view archive = u"docs") {
  BackupValidationResult result;
  RunVmFromImage::SliceID id;
  id.SetBackupID(Common::GuidFromString(backupId).value());
  result.SetID(id);
  result.SetArchiveName(std::u16string(archive));
  // The field is set for a failure only. A result without it is one that the rows show as
  // "Validated".
  if (error)
    result.SetChecksumValidationError(error);
  return result;
}

Por::Unit ResponseOf(const std::vector<BackupValidationResult>& results) {
  ValidateBackupResponse response;
  response.SetBackupValidationResults(results);
  // An activity answers with a generic unit, so the typed response is handed over as a copy of its
  // unit, which outlives the local object.
  return response.CloneUnit();
}

// Builds an error with a cause inside it. The status of a row depends on both codes, and the two
// texts are searched for where the whole error is printed.
Common::Error Chain(Common::ErrorCode top, Common::ErrorCode nested) {
  return Common::Error(top, u"outer").SetNested(Common::Error(nested, u"inner"));
}

/// The rows of a raw table, without the report of the activity's time that comes before them.
std::string RowsOf(const RunResult& run) {
  // The match covers the blank line, the time and its line end, so cutting off its length leaves
  // the rows. For "\nTotal time: 0:00:01\n" that is 21 characters. Without a match the length is
  // 0, and the whole output is returned for the caller's comparison to show.
  std::smatch report;
  EXPECT_TRUE(std::regex_search(run.Out, report, std::regex("^\nTotal time: [0-9:]+\n")))
      << run.Out;
  return run.Out.substr(report.length());
}

// Runs validations against a service that finds any location it is asked for, so the tests need no
// vault of their own. Respond decides what the activity returns and has to be called before the
// command runs. ArgumentOf goes the other way and decodes what the command sent.
class Validate : public CliTest {
protected:
  Validate() {
    // Every location is known by the URI asked.
    Service.Handle(LocationManagement::LocationManager::FindLocation,
                   [](const std::u16string& uri, auto&, bool, LocationManagement::Location& found) {
                     found.LocationUri = uri;
                   });
  }

  /// The validation ends with this response, or with none.
  void Respond(std::optional<Por::Unit> response) {
    // The handler runs after Respond has returned, so it captures the response by copy. It answers
    // the operation of archives and vaults; validating a single backup uses another id and is not
    // affected.
    Work.On(ValidateArchivesId, [=](Fake::Activity& activity) {
      if (response)
        activity.Succeed(*response);
      else
        activity.Succeed();
    });
  }

  DMS::PrepareValidationArgument ArgumentOf(const std::string& line) {
    EXPECT_THAT(Halvcmd(line), Succeeded());
    // The last message is taken because a test may run several lines, and other messages may come
    // before the validation.
    const Tol::CommandMessage message = Work.GetMessages().back();
    // The id is checked before the argument is decoded, since the argument has this type for this
    // operation.
    EXPECT_EQ(message.Command, ValidateArchivesId);
    return DMS::PrepareValidationArgument(*message.Argument);
  }
};

TEST_F(Validate, ArchiveAndVaultSendWhatTheOptionsSay) {
  const auto plain = ArgumentOf(Archive);
  EXPECT_EQ(plain.GetArchiveName(), u"docs");
  EXPECT_EQ(plain.GetLocationUri(), u"/srv/vault");
  EXPECT_FALSE(plain.HasArchivePassword());
  EXPECT_FALSE(plain.HasLocationCredentials());
  EXPECT_FALSE(plain.HasSpeedLimit());
  EXPECT_FALSE(plain.HasPlanID());
  // The two switches are sent as an explicit false when they are not given, whereas the speed
  // limit and the plan above are left unset. Checking the value alone would not show that
  // difference.
  EXPECT_TRUE(plain.HasValidateLastSliceOnly());
  EXPECT_FALSE(plain.GetValidateLastSliceOnly());
  EXPECT_TRUE(plain.HasForceAutoRepair());
  EXPECT_FALSE(plain.GetForceAutoRepair());
  // The priority travels in the environment of the message and not in its argument, so it is
  // looked for there.
  EXPECT_FALSE(Work.GetMessages().back().Environment->Has("ProcessPriority"));
  EXPECT_THAT(Service.GetCalls(AddTempAccount), IsEmpty());

  const auto full = ArgumentOf(
      "validate archive --loc=/srv/vault --credentials=ann,pw --arc=data.lmbx --read_speed=50p "
      "--autorepair=true --process_priority=high");
  // The file ending is taken off the archive's name: "data.lmbx" is sent as "data".
  EXPECT_EQ(full.GetArchiveName(), u"data");
  EXPECT_EQ(full.GetLocationCredentials(), (AccessManagement::Logon{u"ann", u"pw"}));
  // The suffix picks the first number: 50p gives {0, 50}, while 512kb, at the end of this test,
  // gives {1, 512}.
  EXPECT_EQ(full.GetSpeedLimit(), (ConfigurationManagement::SpeedConfiguration{0, 50}));
  EXPECT_TRUE(full.GetForceAutoRepair());
  EXPECT_TRUE(Work.GetMessages().back().Environment->Has("ProcessPriority"));

  // --network_speed and --read_speed fill the same speed limit, so the vault is tried with each.
  const auto vault = ArgumentOf(Vault + "--network_speed=50p --autorepair=false");
  EXPECT_FALSE(vault.HasArchiveName());
  EXPECT_FALSE(vault.HasArchivePassword());
  EXPECT_EQ(vault.GetLocationUri(), u"/srv/vault");
  EXPECT_EQ(vault.GetSpeedLimit(), (ConfigurationManagement::SpeedConfiguration{0, 50}));
  EXPECT_FALSE(vault.GetForceAutoRepair());
  EXPECT_EQ(ArgumentOf(Vault + "--read_speed=512kb").GetSpeedLimit(),
            (ConfigurationManagement::SpeedConfiguration{1, 512}));
}

TEST_F(Validate, RefusesOptionsInDoubtAndShowsNothing) {
  // The archive ".lmb" has nothing left once its ending is taken off, so it fails with the same
  // code as a missing --arc. --autorepair is known to the archive and vault forms but unknown to
  // "validate backup".
  const std::tuple<std::string, Common::ErrorCode, std::string> cases[] = {
      {"validate archive --loc=/srv/vault --arc=.lmb", 0x151002A, "'arc'"},
      {"validate archive --loc=/srv/vault", 0x151002A, "'arc'"},
      {"validate archive --loc= --arc=docs", 0x1510042, "Value of parameter 'loc' is empty."},
      {"validate vault", 0x1510027, "Parameter 'loc' is not defined."},
      // An option that the command does not know comes first: it may be --loc, mistyped.
      {"validate vault --colour=red", 0x1510050, "colour"},
      {Vault + "--colour=red", 0x1510050, "colour"},
      {Vault + "--process_priority=urgent", 0x1512020, "process_priority"},
      {Vault + "--read_speed=fast", 0x1512020, "read_speed"},
      {Archive + "--autorepair=maybe", 0x1512020, "autorepair"},
      {"validate backup --loc=/srv/vault --arc=docs --autorepair=true", 0x1510050, "autorepair"},
      {"validate backup --loc=/srv/vault", 0x151002A, "'arc'"},
  };
  for (const auto& [line, code, text] : cases) {
    const auto run = Halvcmd(line);
    EXPECT_THAT(run, FailedWith(code, text)) << line;
    // Not even the report of the time is printed when the options are refused.
    EXPECT_EQ(run.Out, "") << line;
  }
  EXPECT_THAT(Work.GetMessages(), IsEmpty());
}

TEST_F(Validate, PrintsEveryRowThenFailsWhenABackupDidNotValidate) {
  // The cause decides before the outer code does: 0x4000D alone is "Corrupted", but with 0x15E0021
  // inside it is "Corrupted data", and with 0x4001F4 inside it is "Invalid password". The outer
  // 0x1 of the third result changes nothing. The last pair, 0x7 and 0x8, has no short status.
  Respond(ResponseOf({
      Result("0a1b2c3d-0000-4000-8000-00000000000a"),
      Result("0a1b2c3d-0000-4000-8000-00000000000b", Chain(0x4000D, 0x4001F4)),
      Result("0a1b2c3d-0000-4000-8000-00000000000c", Chain(0x1, 0x15E0021)),
      Result("0a1b2c3d-0000-4000-8000-00000000000d", Common::Error(0x4000D)),
      Result("0a1b2c3d-0000-4000-8000-00000000000e", Chain(0x4000D, 0x15E0021)),
      Result("0a1b2c3d-0000-4000-8000-00000000000f", Chain(0x7, 0x8), u"other"),
  }));

  const auto archive = Halvcmd(Archive + "--output=raw");
  // One result of the six has no error, which leaves 5. The command fails after the rows are out,
  // so the output is still there to be checked.
  EXPECT_THAT(archive, FailedWith(0x1512040, "5 of 6 backups did not validate."));
  // The sixth row is left out because its status is the text of a whole error, which is checked by
  // parts below. Ids given in lower case are printed in upper case.
  const std::string rows[] = {
      "0A1B2C3D-0000-4000-8000-00000000000A\tValidated\n",
      "0A1B2C3D-0000-4000-8000-00000000000B\tInvalid password\n",
      "0A1B2C3D-0000-4000-8000-00000000000C\tCorrupted data\n",
      "0A1B2C3D-0000-4000-8000-00000000000D\tCorrupted\n",
      "0A1B2C3D-0000-4000-8000-00000000000E\tCorrupted data\n",
  };
  std::string expected;
  for (const std::string& row : rows)
    expected += row;
  const std::string archiveRows = RowsOf(archive);
  // An assertion that stops the test is needed here: the next step cuts at expected.size(), which
  // would throw if fewer characters had been printed.
  ASSERT_THAT(archiveRows, testing::StartsWith(expected));
  // An unknown fault shows as the whole error, its cause included.
  const std::string last = archiveRows.substr(expected.size());
  EXPECT_THAT(last, testing::StartsWith("0A1B2C3D-0000-4000-8000-00000000000F\t"));
  EXPECT_THAT(last, HasSubstr("outer"));
  EXPECT_THAT(last, HasSubstr("inner"));

  const auto vault = Halvcmd(Vault + "--output=raw");
  EXPECT_THAT(vault, FailedWith(0x1512040, "5 of 6 backups did not validate."));
  // The rows of a vault start with the archive's name, as one vault may hold several archives. The
  // rows of a single archive go without that column.
  EXPECT_THAT(RowsOf(vault), testing::StartsWith("docs\t" + rows[0] + "docs\t" + rows[1]));
  EXPECT_THAT(vault.Out, HasSubstr("\nother\t0A1B2C3D-0000-4000-8000-00000000000F\t"));
}

TEST_F(Validate, SucceedsWhenEveryBackupValidated) {
  // An error that is success, none, or a Nil in its place.
  Por::Unit response =
      ResponseOf({Result("00000000-0000-0000-0000-000000000001"),
                  Result("00000000-0000-0000-0000-000000000002", Common::Error()),
                  Result("00000000-0000-0000-0000-000000000003", Common::Error(0x4000D))});
  // The path counts from 0, so this is the third result. It was built with an error so that the
  // field exists and can be replaced. The cast is allowed because the unit itself is not const; At
  // merely returns a const reference.
  const_cast<Por::Unit&>(response.At("BackupValidationResults.2.ChecksumValidationError")) =
      Por::Unit();
  // Respond keeps a copy, so the Nil has to be in place before this call.
  Respond(response);
  const auto run = Halvcmd(Vault + "--output=raw");
  EXPECT_THAT(run, Succeeded());
  EXPECT_EQ(RowsOf(run),
            "docs\t00000000-0000-0000-0000-000000000001\tValidated\n"
            "docs\t00000000-0000-0000-0000-000000000002\tValidated\n"
            "docs\t00000000-0000-0000-0000-000000000003\tValidated\n");

  // Without --output=raw the rows come under a header, which for one archive starts with the GUID
  // column.
  const auto formatted = Halvcmd(Archive);
  EXPECT_THAT(formatted, Succeeded());
  EXPECT_THAT(formatted.Out, testing::ContainsRegex("GUID +Status"));
}

TEST_F(Validate, WithoutAResponseHasNoRowsAndSucceeds) {
  Respond(std::nullopt);
  const auto run = Halvcmd(Archive + "--output=raw");
  EXPECT_THAT(run, Succeeded());
  // RowsOf still requires the report of the time, so an empty result means that the time was
  // printed and no row after it.
  EXPECT_EQ(RowsOf(run), "");
}

TEST_F(Validate, FailsWithoutRowsWhenTheRunFails) {
  Work.FailEach(Common::Error(0x40004, u"The vault is offline."));
  for (const std::string& line : {Archive, Vault}) {
    const auto run = Halvcmd(line + "--output=raw");
    EXPECT_THAT(run, FailedWith(0x40004, "The vault is offline.")) << line;
    // A failed run prints no report of the time either, which is why the whole output is compared
    // and RowsOf is not used.
    EXPECT_EQ(run.Out, "") << line;
  }
}

// Adds one archive with a password to the service, for the tests where the command has to look the
// archive up or open it. With other messages also reaching Work, the runs are counted by
// CountValidations.
class ValidateWithPassword : public Validate {
protected:
  /// Reindexing the archive is a message of its own.
  std::size_t CountValidations() {
    return std::ranges::count_if(Work.GetMessages(), [](const Tol::CommandMessage& message) {
      return message.Command == ValidateArchivesId || message.Command == ValidateBackupId;
    });
  }

  // These three depend on each other in this order: the archives are built over the tree, and the
  // key comes from adding an archive to them. Members are initialised as declared, so reordering
  // them would use one before it exists.
  Fake::ItemTree Tree{Model};
  Fake::Archives Archives{Service, Tree};
  const Fake::Archives::Key Docs =
      Archives.Add(u"/srv/vault", {.Settings = {.Name = u"docs"}}, u"arc-s3cret");
};

TEST_F(ValidateWithPassword, LendsThePasswordToTheSessionFirst) {
  // The call needs an answer set up before the run, because the command lends the password before
  // it sends the validation.
  Service.Succeed(AddTempAccount);
  const auto argument = ArgumentOf(Archive + "--password=arc-s3cret");
  // The password goes two ways: inside the argument and as an account lent to the session.
  EXPECT_EQ(argument.GetArchivePassword(), u"arc-s3cret");

  const auto calls = Service.GetCalls(AddTempAccount);
  ASSERT_THAT(calls, SizeIs(1));
  const auto& [origin, spec, account, registration] = calls.at(0);
  // The account is tied to the archive by its local id, which the command has to find out first.
  // An archive's password belongs to no user, so the user name below is empty.
  EXPECT_EQ(account.Address, Docs.GetLocalID());
  EXPECT_EQ(account.ResourceType, 6u);
  EXPECT_EQ(account.Credentials.UserName, u"");
  EXPECT_EQ(account.Credentials.Password, u"arc-s3cret");
  EXPECT_NE(spec.SessionID, Common::Guid());
  EXPECT_EQ(spec.TargetMachineID, Common::Guid());
  EXPECT_EQ(origin.ExecutableName, u"halvcmd");
  EXPECT_EQ(origin.ModuleName, u"libklt5cli.so");
}

TEST_F(ValidateWithPassword, SendsNothingWhenThePasswordCannotBeLent) {
  Service.Fail(AddTempAccount, Common::Error(0x40005, u"No profile."));
  EXPECT_THAT(Halvcmd(Archive + "--password=arc-s3cret"), FailedWith(0x40005, "No profile."));
  // Lending works again from here, so the next failure can come only from looking up an archive
  // that the vault does not hold.
  Service.Succeed(AddTempAccount);
  EXPECT_THAT(Halvcmd("validate archive --loc=/srv/vault --arc=none --password=p"),
              FailedWith(0x1510028, "Failed to retrieve the archive list."));
  EXPECT_THAT(Work.GetMessages(), IsEmpty());
  // The one call is the failed one of the first line. The second line stopped at the lookup,
  // before it had anything to lend.
  EXPECT_THAT(Service.GetCalls(AddTempAccount), SizeIs(1));
}

TEST_F(ValidateWithPassword, ShowsTheArchivesPasswordNowhere) {
  Service.Succeed(AddTempAccount);
  Archives.AddBackup(Docs, u"B1");
  // The result carries an error so that the printing of a failure is searched as well. Runs that
  // print it end in failure, so the loop below does not ask for success.
  Respond(ResponseOf({Result("00000000-0000-0000-0000-000000000001", Common::Error(0x4002F))}));
  Folder.Write(
      "params",
      "--loc=/srv/vault\n--credentials=al,loc-s3cret\n--arc=docs\n--password=arc-s3cret\n");
  const std::string lines[] = {
      "validate archive --loc=/srv/vault --credentials=al,loc-s3cret --arc=docs "
      "--password=arc-s3cret",
      "validate archive -f=params",
      "validate backup -f=params",
      "validate vault --loc=/srv/vault --credentials=al,loc-s3cret",
  };
  for (const std::string& line : lines) {
    // The extra options go in front of -f, so "validate archive -f=params" becomes "validate
    // archive --log=log --progress -f=params". A line without -f is found at npos: substr then
    // gives the whole line, and nothing is added behind.
    const auto run =
        Halvcmd(line.substr(0, line.find(" -f=")) + " --log=log --progress" +
                    (line.find(" -f=") == std::string::npos ? std::string()
                                                            : line.substr(line.find(" -f="))),
                {.Environment = {{"HALVANE_TRACE", "debug"}}});
    // Without this check the next one could pass merely because nothing had been traced.
    EXPECT_THAT(run.Err, HasSubstr("/srv/vault")) << "the trace is on";
    // Both passwords end in "s3cret", so one search covers the archive's and the location's, in
    // the output, the errors and the log.
    EXPECT_THAT(run.Out + run.Err + Folder.Read("log"), Not(HasSubstr("s3cret"))) << line;
  }
  // Each of the four lines got as far as sending its validation, so no password was missing merely
  // because a run had stopped early.
  EXPECT_EQ(CountValidations(), 4u);
}

TEST_F(ValidateWithPassword, BackupValidatesTheNamedBackupOrTheLast) {
  Archives.AddBackup(Docs, u"B1");
  Archives.AddBackup(Docs, u"B2");
  // Runs the command and decodes the plan it sent. The id and the version are checked first, since
  // the plan is read from the generic unit by its layout. The archive is given as "docs.lmb" and
  // expected as "docs".
  const auto planOf = [&](const std::string& options) {
    EXPECT_THAT(Halvcmd("validate backup --loc=/srv/vault --credentials=ann,pw --arc=docs.lmb "
                        "--password=arc-s3cret " +
                        options),
                Succeeded());
    const Tol::CommandMessage message = Work.GetMessages().back();
    EXPECT_EQ(message.Command, ValidateBackupId);
    EXPECT_EQ(message.Argument->GetTraitValue(Por::TraitName::Version).As<std::uint64_t>(), 7u);
    return Por::Serialization::DeserializeFromUnit<DMS::ValidationPlan>(*message.Argument);
  };

  const DMS::ValidationPlan last = planOf("");
  ASSERT_THAT(last.ValidationTargets, SizeIs(1));
  // The target is the full URI of the backup, so its end alone is compared. Without --backup it is
  // B2, the one added last.
  EXPECT_TRUE(last.ValidationTargets[0].ends_with(u"B2"));
  EXPECT_EQ(last.ArchivePassword, u"arc-s3cret");
  EXPECT_EQ(last.ArchiveName, u"docs");
  EXPECT_EQ(last.LocationCredentials, (AccessManagement::Logon{u"ann", u"pw"}));
  // Without a speed option the limit is still sent, as {0, 100}; the archive and vault forms leave
  // it unset.
  EXPECT_EQ(last.Parameters.SpeedLimit, (ConfigurationManagement::SpeedConfiguration{0, 100}));
  EXPECT_FALSE(last.Parameters.AutoRepair);
  // Here the password travels in the plan, and nothing is lent to the session.
  EXPECT_THAT(Service.GetCalls(AddTempAccount), IsEmpty());

  const DMS::ValidationPlan named = planOf("--backup=B1 --network_speed=50p");
  EXPECT_TRUE(named.ValidationTargets.at(0).ends_with(u"B1"));
  EXPECT_EQ(named.Parameters.SpeedLimit, (ConfigurationManagement::SpeedConfiguration{0, 50}));

  // Earlier runs of this test have already sent validations, so the refusal is judged by an
  // unchanged count and not by an empty list.
  const std::size_t sent = CountValidations();
  EXPECT_THAT(Halvcmd("validate backup --loc=/srv/vault --arc=docs --password=arc-s3cret "
                      "--backup=B9"),
              FailedWith(0x1510020));
  EXPECT_EQ(CountValidations(), sent);
}

TEST_F(Validate, WithAsyncPrintsTheIdAloneAndNoTable) {
  // The activity does not end, so the runs can finish only if --async makes the command leave
  // without waiting.
  Work.NeverEnd();
  for (const std::string& line : {Archive, Vault}) {
    const auto run = Halvcmd(line + "--async");
    EXPECT_THAT(run, Succeeded()) << line;
    // The pattern has to match the whole output, which rules out a table after the id. The last
    // digit may be 1 or 2 because the loop starts two activities.
    EXPECT_THAT(run.Out, testing::MatchesRegex("AC000000-0000-0000-0000-00000000000[12]\n"))
        << line;
  }
}

}  // namespace
}  // namespace Testing
