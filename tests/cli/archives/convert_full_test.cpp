/*
 * Checks that convert full picks the right backup, announces it with its date, and sends a plan to
 * convert that one alone. The fixture holds an archive with two backups an hour apart, so the
 * chosen and the newest can be told apart. LastPlan reads the newest message as a plan, while one
 * test looks at the raw unit to pin its stored form. The remaining tests give wrong input or make
 * the service answer wrongly, and then search the messages for a conversion that must not be
 * there.
 */
#include "base/common/base64.h"
#include "base/common/text_conversion.h"
#include "data/por/walking_route.h"
#include "data/schema/unit_conversion.h"
#include "data/strings/obscurer.h"
#include "tests/cli/support/cli_test.h"
#include "tests/support/fake_service/archives/archives.h"
#include "types/archive_operations.h"

namespace Testing {
namespace {

using Text = std::u16string;

const auto ConvertToFullId = Common::MakeGuid("FAE3B26E-5235-44F9-B574-41548CB1BD93");
// Seconds since 1970, at midnight UTC; the output shows it as 01.02.2024 00:00:00, day before
// month. Adding 3600 gives 01:00:00.
constexpr std::int64_t FirstFebruary2024 = 1706745600;

class ConvertFull : public CliTest {
protected:
  ConvertFull() {
    // B1 is the older, so a run that names B1 and a run that names nothing must end in different
    // targets.
    Archives.AddBackup(Docs, u"B1", {.CreationTime = FirstFebruary2024});
    Archives.AddBackup(Docs, u"B2", {.CreationTime = FirstFebruary2024 + 3600});
  }

  DMS::ConvertToFullPlan LastPlan() const {
    const Tol::CommandMessage message = Work.GetMessages().back();
    EXPECT_EQ(message.Command, ConvertToFullId);
    // Reading the unit into a plan also reveals obscured passwords: the tests compare with "key"
    // here, but with its obscured form in the raw unit.
    return Por::Serialization::DeserializeFromUnit<DMS::ConvertToFullPlan>(*message.Argument);
  }

  // The order of these three matters: Archives is built from Tree, and Docs is the key that
  // Archives returns. The constructor's body needs all of them.
  Fake::ItemTree Tree{Model};
  Fake::Archives Archives{Service, Tree};
  const Fake::Archives::Key Docs =
      Archives.Add(u"/srv/vault", {.Settings = {.Name = u"docs"}}, u"key");
};

TEST_F(ConvertFull, TellsWhichBackupBeforeConvertingIt) {
  const auto run = Halvcmd(
      "convert full --loc=/srv/vault --credentials=ann,pw --arc=docs --password=key --backup=B1 "
      "--log=log --log_format=structured");
  EXPECT_THAT(run, Succeeded());
  // Matches the start of the output, because the announcement has to come before anything that the
  // conversion itself prints.
  EXPECT_THAT(run.Out, testing::StartsWith("Converting to full backup B1 01.02.2024 00:00:00\n"));
  const DMS::ConvertToFullPlan plan = LastPlan();
  EXPECT_EQ(plan.Targets, std::vector<Text>{u"/srv/vault#arl:/vault/machine/docs/B1"});
  EXPECT_EQ(plan.ArchivePassword, u"key");
  EXPECT_EQ(plan.LocationCredentials, (AccessManagement::Logon{u"ann", u"pw"}));
  const std::string log = Folder.Read("log");
  EXPECT_LT(log.find("<backup_id>B1<"), log.find("<backup_date>01.02.2024 00:00:00<")) << log;

  // Without an id, the newest; an empty id names none.
  const auto newest = Halvcmd("convert full --loc=/srv/vault --arc=docs --password=key");
  EXPECT_THAT(newest.Out,
              testing::StartsWith("Converting to full backup B2 01.02.2024 01:00:00\n"));
  EXPECT_EQ(LastPlan().Targets, std::vector<Text>{u"/srv/vault#arl:/vault/machine/docs/B2"});
  // Earlier runs in this test have already sent messages, so the refusal is proved by an unchanged
  // count and not by an empty list.
  const std::size_t sent = Work.GetMessages().size();
  EXPECT_THAT(Halvcmd("convert full --loc=/srv/vault --arc=docs --password=key --backup="),
              FailedWith(0x1510042, "Value of parameter 'backup' is empty."));
  EXPECT_EQ(Work.GetMessages().size(), sent);
}

TEST_F(ConvertFull, SendsItsPlanWithObscuredPasswords) {
  EXPECT_THAT(Halvcmd("convert full --loc=/srv/vault --credentials=ann,pw --arc=docs "
                      "--password=key --backup=B1"),
              Succeeded());
  // The unit is taken as sent, without LastPlan, which would hide whether the password was
  // obscured.
  const Por::Unit argument = *Work.GetMessages().back().Argument;
  EXPECT_EQ(argument.Get<Text>("ArchivePassword"), Serialization::Obscure(u"key"));
  // The trait marks the text as obscured. The value and the mark must agree for a reader to know
  // that it has to be revealed.
  EXPECT_TRUE(argument.At("ArchivePassword").HasTrait("Obscured"));
  Por::Blob blob;
  Por::Util::WriteUnitToBlob(argument, blob);
  // Pins the whole serialized plan, byte for byte. A change to a property's name, order, type or
  // version in the plan shows up here, even if reading it back would still work.
  EXPECT_EQ(
      Common::Utf16ToUtf8(Common::Base64Encode(blob)),
      "VUNQDR4AAABBAHIAYwBoAGkAdgBlAFAAYQBzAHMAdwBvAHIAZABVDVAAAABjAHEAegBtAG8AdwBuAEsANgBiACsA"
      "MwBoAHYANwBFAHkATABkAG4ARAArADIASABzADEARAA2AGoAMgB0AFMATABmAHAAaQAyAHcAPQA9AFQNEAAAAE8A"
      "YgBzAGMAdQByAGUAZABVAEVFUA0mAAAATABvAGMAYQB0AGkAbwBuAEMAcgBlAGQAZQBuAHQAaQBhAGwAcwBVQ1AN"
      "EAAAAFAAYQBzAHMAdwBvAHIAZABVDQQAAABwAHcARVANEAAAAFUAcwBlAHIATgBhAG0AZQBVDQYAAABhAG4AbgBF"
      "VA0EAAAASQBzAFUNLgAAAEEAYwBjAGUAcwBzAE0AYQBuAGEAZwBlAG0AZQBuAHQAOgA6AEwAbwBnAG8AbgBFVA0O"
      "AAAAVgBlAHIAcwBpAG8AbgBVCAEAAAAAAAAARUVQDQ4AAABUAGEAcgBnAGUAdABzAFVBVQ1KAAAALwBzAHIAdgAv"
      "AHYAYQB1AGwAdAAjAGEAcgBsADoALwB2AGEAdQBsAHQALwBtAGEAYwBoAGkAbgBlAC8AZABvAGMAcwAvAEIAMQBF"
      "VA0WAAAASQBzAEMAbwBuAHQAYQBpAG4AZQByAFUNDAAAAHYAZQBjAHQAbwByAEVFVA0EAAAASQBzAFUNLAAAAEQA"
      "TQBTADoAOgBDAG8AbgB2AGUAcgB0AFQAbwBGAHUAbABsAFAAbABhAG4ARVQNDgAAAFYAZQByAHMAaQBvAG4AVQgH"
      "AAAAAAAAAEVF");
}

TEST_F(ConvertFull, SendsNothingForAnUnknownBackup) {
  // Ids are matched with their letter case, so b1 is not B1. An empty archive or location is
  // refused as an empty value, not looked up.
  const std::pair<std::string, Common::ErrorCode> cases[] = {
      {"--loc=/srv/vault --arc=docs --password=key --backup=b1", 0x1510020},
      {"--loc=/srv/vault --arc=docs --password=wrong", Fake::Archives::WrongPasswordCode},
      {"--loc=/srv/vault --arc= --backup=B1", 0x1510042},
      {"--loc= --arc=docs --backup=B1", 0x1510042},
  };
  for (const auto& [options, code] : cases)
    EXPECT_THAT(Halvcmd("convert full " + options), FailedWith(code)) << options;
  // Searches by command, because a line that fails after the archive was found may have sent other
  // messages, such as one to reindex it.
  for (const auto& message : Work.GetMessages())
    EXPECT_NE(message.Command, ConvertToFullId);
}

/// The date shown is that of the backup converted: a service that describes another backup, or
/// two, when asked about that one alone is refused before anything is converted.
TEST_F(ConvertFull, ShowsTheDateOfNoBackupButTheOneConverted) {
  const Text b1 = u"/srv/vault#arl:/vault/machine/docs/B1";
  const Text b2 = u"/srv/vault#arl:/vault/machine/docs/B2";
  using Infos = std::vector<ArchiveManagement::SliceInfo>;
  // The first case answers for B2 when B1 was asked; the second gives B1 twice, so even a repeat
  // of the right URI is refused. The two faults have different codes.
  const struct {
    const char* Name;
    Infos Description;
    Common::ErrorCode Code;
    std::string Refusal;
  } cases[] = {
      {"another backup",
       {{.SliceUri = b2, .CreationTime = FirstFebruary2024 + 3600}},
       0xb90402,
       "for '/srv/vault#arl:/vault/machine/docs/B1' with an item of "
       "'/srv/vault#arl:/vault/machine/docs/B2', which was not asked for"},
      {"a twin",
       {{.SliceUri = b1, .CreationTime = FirstFebruary2024}, {.SliceUri = b1}},
       0xb90403,
       "for '/srv/vault#arl:/vault/machine/docs/B1' with 2 items"},
  };
  for (const auto& [name, description, code, refusal] : cases) {
    // The archive's listing is described as it is; the backup alone, otherwise.
    Service.Handle(ArchiveManagement::ArchiveManager::GetSlicesInfo,
                   [&](const std::vector<Text>& uris, auto&, auto&, auto&, Infos& infos) {
                     // The number of URIs tells the two questions apart: the listing asks about B1
                     // and B2 together, the chosen backup is asked about alone. This works only
                     // while the fixture has more than one backup.
                     if (uris.size() == 1) {
                       infos = description;
                       return;
                     }
                     for (const Text& uri : uris)
                       infos.push_back({.SliceUri = uri, .CreationTime = FirstFebruary2024});
                   });
    const auto run = Halvcmd("convert full --loc=/srv/vault --arc=docs --password=key --backup=B1");
    EXPECT_THAT(run, FailedWith(code, refusal)) << name;
    // The announcement must be missing too, or the user would have been shown a date that belongs
    // to another backup.
    EXPECT_EQ(run.Out, "") << name;
  }
  for (const auto& message : Work.GetMessages())
    EXPECT_NE(message.Command, ConvertToFullId);
}

}  // namespace
}  // namespace Testing
