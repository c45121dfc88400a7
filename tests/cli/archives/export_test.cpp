/*
 * Checks how export archive and export backup turn a command line into a request, with settings
 * that come from the line, the source archive or the machine. The fixture stores an archive with
 * distinctive settings and a machine configuration that differs from the defaults, so a test can
 * tell where a value came from. LastPlan reads the newest message as a plan; a whole vault goes
 * out as another command, which is read from the raw unit. The other tests cover refusals, wrong
 * answers from the service and the order of the options for the target.
 */
#include "base/common/base64.h"
#include "base/common/text_conversion.h"
#include "data/por/dump.h"
#include "data/por/walking_route.h"
#include "data/schema/unit_conversion.h"
#include "data/strings/obscurer.h"
#include "interfaces/configuration.h"
#include "interfaces/message_processor.h"
#include "tests/cli/support/cli_test.h"
#include "tests/support/fake_service/archives/archives.h"
#include "types/archive_operations.h"

namespace Testing {
namespace {

using namespace ConfigurationManagement;
using Text = std::u16string;
using Texts = std::vector<Text>;

const auto ExportPlanId = Common::MakeGuid("988327D2-A4E0-447E-94FC-70DD3B67B5BD");
const auto ExportVaultId = Common::MakeGuid("C5A73060-DC9C-4F80-8650-39037DAFF45D");
// An export of the whole archive has this as its source; an export of backups adds "/B1" or "/B2".
const Text Docs = u"/srv/vault#arl:/vault/machine/docs";

class Export : public CliTest {
protected:
  Export() {
    Archives.AddBackup(DocsKey, u"B1");
    Archives.AddBackup(DocsKey, u"B2");
    // The values differ from a default configuration, so finding 300 or an enabled cataloging in a
    // plan proves that the machine's settings were read. The handler holds a copy of the shared
    // pointer, which keeps the configuration alive after the constructor.
    auto configuration = std::make_shared<ProtectionConfiguration>();
    configuration->Backup.DiskSpeed = {.Mode = 1, .Value = 300};
    configuration->Backup.BackupCataloging.IsEnabled = true;
    Service.Handle(ConfigurationManager::GetConfiguration,
                   [configuration](const auto&, bool, auto& found) { found = {configuration}; });
  }

  Tol::CommandMessage LastMessage() const { return Work.GetMessages().back(); }

  DMS::ExportPlan LastPlan() const {
    // The command is checked before the argument is read as a plan, because the export of a vault
    // has another layout.
    const Tol::CommandMessage message = LastMessage();
    EXPECT_EQ(message.Command, ExportPlanId);
    return Por::Serialization::DeserializeFromUnit<DMS::ExportPlan>(*message.Argument);
  }

  // Declared in the order of need: Archives takes Tree, and DocsKey is what Archives returns. The
  // constructor's body adds backups under that key.
  Fake::ItemTree Tree{Model};
  Fake::Archives Archives{Service, Tree};
  // The description, algorithm and owner are here to be carried over to the copy. The display name
  // "Docs" differs from the name "docs", so a change to it can be seen.
  const Fake::Archives::Key DocsKey = Archives.Add(
      u"/srv/vault",
      {.Settings =
           {.Name = u"docs",
            .Description = u"daily",
            .ProtectedByPassword = true,
            .EncryptionAlgorithm =
                ArchiveManagement::ArchiveEncryptionAlgorithm::ARCHIVE_ENCRYPTION_ALGORITHM_AES256,
            .Attributes = {{u"display-name", u"Docs"}, {u"owner", u"ann"}}}},
      u"key");
};

TEST_F(Export, AnArchiveIntoANewOneWithItsSettings) {
  // --credentials stands twice: the first pair belongs to --loc and the second to --target, by
  // position.
  EXPECT_THAT(Halvcmd("export archive --loc=/srv/vault --credentials=ann,pw --arc=docs.lmbx "
                      "--password=key --target=/srv/copies --credentials=bob,pw2 --target_arc=copy "
                      "--cataloging=FAST --hdd_speed=50p"),
              Succeeded());
  const DMS::ExportPlan plan = LastPlan();
  EXPECT_EQ(plan.Sources, Texts{Docs});
  EXPECT_EQ(plan.SourceLocationCredential, (AccessManagement::Logon{u"ann", u"pw"}));
  EXPECT_EQ(plan.SourceArchivePassword, u"key");
  EXPECT_EQ(plan.TargetLocationUri, u"/srv/copies");
  EXPECT_EQ(plan.TargetLocationCredential, (AccessManagement::Logon{u"bob", u"pw2"}));
  // No password is typed for the target, so it gets that of the source.
  EXPECT_EQ(plan.TargetArchivePassword, u"key");
  EXPECT_EQ(plan.TargetArchiveSettings.Name, u"copy");
  EXPECT_EQ(plan.TargetArchiveSettings.Description, u"daily");
  EXPECT_TRUE(plan.TargetArchiveSettings.ProtectedByPassword);
  // The display name follows the new name, while the owner is copied unchanged.
  EXPECT_EQ(plan.TargetArchiveSettings.Attributes,
            (std::map<Text, Text>{{u"display-name", u"copy"}, {u"owner", u"ann"}}));
  EXPECT_EQ(plan.TargetArchiveSettings.EncryptionAlgorithm,
            ArchiveManagement::ArchiveEncryptionAlgorithm::ARCHIVE_ENCRYPTION_ALGORITHM_AES256);
  // FAST switches cataloging off, although the machine has it on. The plan carries the setting
  // twice, by itself and within the backup options, and both must agree.
  EXPECT_FALSE(plan.CatalogingConfiguration.IsEnabled);
  ASSERT_TRUE(plan.BackupOptions);
  EXPECT_FALSE(plan.BackupOptions->BackupCataloging.IsEnabled);
  // 50p becomes mode 0 with the value 50, in place of the machine's mode 1 with 300.
  EXPECT_EQ(plan.BackupOptions->DiskSpeed, (SpeedConfiguration{.Mode = 0, .Value = 50}));
}

/// The bytes of the argument as it came, without its backup settings, which are the machine's.
std::string BytesWithoutBackupOptions(Por::Unit argument) {
  // The options are dropped before the unit is written, so the expected bytes cover the plan's own
  // layout and are not tied to the defaults of the many backup settings.
  argument.DeleteProperty("BackupOptions");
  Por::Blob blob;
  Por::Util::WriteUnitToBlob(argument, blob);
  return Common::Utf16ToUtf8(Common::Base64Encode(blob));
}

TEST_F(Export, SendsItsPlanWithObscuredPasswords) {
  EXPECT_THAT(Halvcmd("export archive --loc=/srv/vault --credentials=ann,pw --arc=docs "
                      "--password=key --target=/srv/copies --target_arc=copy"),
              Succeeded());
  // The raw unit, since reading it into a plan would give the passwords back in the clear.
  const Por::Unit argument = *LastMessage().Argument;
  // Both must be obscured, including the target's, which was not typed but taken from the source.
  for (const char* secret : {"SourceArchivePassword", "TargetArchivePassword"}) {
    EXPECT_EQ(argument.Get<Text>(secret), Serialization::Obscure(u"key")) << secret;
    EXPECT_TRUE(argument.At(secret).HasTrait("Obscured")) << secret;
  }
  // Pins the complete layout of the plan, with its nested settings and versions. A difference here
  // means that the bytes sent have changed, even if the plan still reads back as equal.
  EXPECT_EQ(
      BytesWithoutBackupOptions(argument),
      "VUNQDS4AAABDAGEAdABhAGwAbwBnAGkAbgBnAEMAbwBuAGYAaQBnAHUAcgBhAHQAaQBvAG4AVUNQDRIAAABJAHMA"
      "RQBuAGEAYgBsAGUAZABVAQFFVA0EAAAASQBzAFUNbAAAAEMAbwBuAGYAaQBnAHUAcgBhAHQAaQBvAG4ATQBhAG4A"
      "YQBnAGUAbQBlAG4AdAA6ADoAQgBhAGMAawB1AHAAQwBhAHQAYQBsAG8AZwBpAG4AZwBDAG8AbgBmAGkAZwB1AHIA"
      "YQB0AGkAbwBuAEVUDQ4AAABWAGUAcgBzAGkAbwBuAFUINwAAAAAAAABFRVANKgAAAFMAbwB1AHIAYwBlAEEAcgBj"
      "AGgAaQB2AGUAUABhAHMAcwB3AG8AcgBkAFUNUAAAAGMAcQB6AG0AbwB3AG4ASwA2AGIAKwAzAGgAdgA3AEUAeQBM"
      "AGQAbgBEACsAMgBIAHMAMQBEADYAagAyAHQAUwBMAGYAcABpADIAdwA9AD0AVA0QAAAATwBiAHMAYwB1AHIAZQBk"
      "AFUARUVQDTAAAABTAG8AdQByAGMAZQBMAG8AYwBhAHQAaQBvAG4AQwByAGUAZABlAG4AdABpAGEAbABVQ1ANEAAA"
      "AFAAYQBzAHMAdwBvAHIAZABVDQQAAABwAHcARVANEAAAAFUAcwBlAHIATgBhAG0AZQBVDQYAAABhAG4AbgBFVA0E"
      "AAAASQBzAFUNLgAAAEEAYwBjAGUAcwBzAE0AYQBuAGEAZwBlAG0AZQBuAHQAOgA6AEwAbwBnAG8AbgBFVA0OAAAA"
      "VgBlAHIAcwBpAG8AbgBVCAEAAAAAAAAARUVQDQ4AAABTAG8AdQByAGMAZQBzAFVBVQ1EAAAALwBzAHIAdgAvAHYA"
      "YQB1AGwAdAAjAGEAcgBsADoALwB2AGEAdQBsAHQALwBtAGEAYwBoAGkAbgBlAC8AZABvAGMAcwBFVA0WAAAASQBz"
      "AEMAbwBuAHQAYQBpAG4AZQByAFUNDAAAAHYAZQBjAHQAbwByAEVFUA0qAAAAVABhAHIAZwBlAHQAQQByAGMAaABp"
      "AHYAZQBQAGEAcwBzAHcAbwByAGQAVQ1QAAAAYwBxAHoAbQBvAHcAbgBLADYAYgArADMAaAB2ADcARQB5AEwAZABu"
      "AEQAKwAyAEgAcwAxAEQANgBqADIAdABTAEwAZgBwAGkAMgB3AD0APQBUDRAAAABPAGIAcwBjAHUAcgBlAGQAVQBF"
      "RVANKgAAAFQAYQByAGcAZQB0AEEAcgBjAGgAaQB2AGUAUwBlAHQAdABpAG4AZwBzAFVDUA0UAAAAQQB0AHQAcgBp"
      "AGIAdQB0AGUAcwBVQVVDUA0KAAAAZgBpAHIAcwB0AFUNGAAAAGQAaQBzAHAAbABhAHkALQBuAGEAbQBlAEVQDQwA"
      "AABzAGUAYwBvAG4AZABVDQgAAABjAG8AcAB5AEVFVUNQDQoAAABmAGkAcgBzAHQAVQ0KAAAAbwB3AG4AZQByAEVQ"
      "DQwAAABzAGUAYwBvAG4AZABVDQYAAABhAG4AbgBFRVQNFgAAAEkAcwBDAG8AbgB0AGEAaQBuAGUAcgBVDQYAAABt"
      "AGEAcABFRVANGAAAAEMAbABlAGEAbgB1AHAAUgB1AGwAZQBzAFVDUA0iAAAAQQBmAGYAZQBjAHQATwB0AGgAZQBy"
      "AEIAYQBjAGsAdQBwAFUGAAAAAEVQDRYAAABBAHIAYwBoAGkAdgBlAFMAaQB6AGUAVQgAAAAAAAAAAEVQDRIAAABC"
      "AGEAYwBrAHUAcABTAGUAdABVBgAAAABFUA0aAAAASwBlAGUAcABMAGEAcwB0AFMAbABpAGMAZQBVAQBFUA0YAAAA"
      "UwBrAGkAcABTAGwAaQBjAGUAQQBnAGUAVUNQDRQAAABQAGUAcgBpAG8AZABUAHkAcABlAFUGAAAAAEVQDQoAAABW"
      "AGEAbAB1AGUAVQYAAAAARVQNBAAAAEkAcwBVDSQAAABDAG8AbQBtAG8AbgA6ADoAVABpAG0AZQBQAGUAcgBpAG8A"
      "ZABFVA0OAAAAVgBlAHIAcwBpAG8AbgBVCAEAAAAAAAAARUVQDRAAAABTAGwAaQBjAGUAQQBnAGUAVUNQDRQAAABQ"
      "AGUAcgBpAG8AZABUAHkAcABlAFUGAAAAAEVQDQoAAABWAGEAbAB1AGUAVQYAAAAARVQNBAAAAEkAcwBVDSQAAABD"
      "AG8AbQBtAG8AbgA6ADoAVABpAG0AZQBQAGUAcgBpAG8AZABFVA0OAAAAVgBlAHIAcwBpAG8AbgBVCAEAAAAAAAAA"
      "RUVQDRYAAABTAGwAaQBjAGUAcwBDAG8AdQBuAHQAVQYAAAAARVANEgAAAFMAbABpAGMAZQBzAFUAcgBpAFVBVA0W"
      "AAAASQBzAEMAbwBuAHQAYQBpAG4AZQByAFUNDAAAAHYAZQBjAHQAbwByAEVFVA0EAAAASQBzAFUNSAAAAEEAcgBj"
      "AGgAaQB2AGUATQBhAG4AYQBnAGUAbQBlAG4AdAA6ADoARABlAGwAZQB0AGUAUwBsAGkAYwBlAEYAaQBsAHQAZQBy"
      "AEVFUA0WAAAARABlAHMAYwByAGkAcAB0AGkAbwBuAFUNCgAAAGQAYQBpAGwAeQBFUA0mAAAARQBuAGMAcgB5AHAA"
      "dABpAG8AbgBBAGwAZwBvAHIAaQB0AGgAbQBVQ1ANNAAAAEEAcgBjAGgAaQB2AGUARQBuAGMAcgB5AHAAdABpAG8A"
      "bgBBAGwAZwBvAHIAaQB0AGgAbQBVDUYAAABBAFIAQwBIAEkAVgBFAF8ARQBOAEMAUgBZAFAAVABJAE8ATgBfAEEA"
      "TABHAE8AUgBJAFQASABNAF8AQQBFAFMAMgA1ADYARUVQDSoAAABFAG4AYwByAHkAcAB0AGkAbwBuAEEAbABnAG8A"
      "cgBpAHQAaABtAEUAeABVBgAAAABFUA0cAAAASQBzAEIAYQBjAGsAdQBwAFQAbwBGAGkAbABlAFUBAEVQDQgAAABO"
      "AGEAbQBlAFUNCAAAAGMAbwBwAHkARVANJgAAAFAAcgBvAHQAZQBjAHQAZQBkAEIAeQBQAGEAcwBzAHcAbwByAGQA"
      "VQEBRVQNBAAAAEkAcwBVDUQAAABBAHIAYwBoAGkAdgBlAE0AYQBuAGEAZwBlAG0AZQBuAHQAOgA6AEEAcgBjAGgA"
      "aQB2AGUAUwBlAHQAdABpAG4AZwBzAEVUDQ4AAABWAGUAcgBzAGkAbwBuAFUIEgAAAAAAAABFRVANMAAAAFQAYQBy"
      "AGcAZQB0AEwAbwBjAGEAdABpAG8AbgBDAHIAZQBkAGUAbgB0AGkAYQBsAFVDUA0QAAAAUABhAHMAcwB3AG8AcgBk"
      "AFUNAAAAAEVQDRAAAABVAHMAZQByAE4AYQBtAGUAVQ0AAAAARVQNBAAAAEkAcwBVDS4AAABBAGMAYwBlAHMAcwBN"
      "AGEAbgBhAGcAZQBtAGUAbgB0ADoAOgBMAG8AZwBvAG4ARVQNDgAAAFYAZQByAHMAaQBvAG4AVQgBAAAAAAAAAEVF"
      "UA0iAAAAVABhAHIAZwBlAHQATABvAGMAYQB0AGkAbwBuAFUAcgBpAFUNFgAAAC8AcwByAHYALwBjAG8AcABpAGUA"
      "cwBFVA0EAAAASQBzAFUNHgAAAEQATQBTADoAOgBFAHgAcABvAHIAdABQAGwAYQBuAEVUDQ4AAABWAGUAcgBzAGkA"
      "bwBuAFUIBwAAAAAAAABFRQ==");
}

TEST_F(Export, FallsBackToTheSourceAndToTheMachinesSettings) {
  EXPECT_THAT(Halvcmd("export archive --loc=/srv/vault --arc=docs --password=key "
                      "--target_arc=copy --cache_files=true"),
              Succeeded());
  const DMS::ExportPlan plan = LastPlan();
  // Without --target the copy goes into the source's own location, which is why it needs another
  // name.
  EXPECT_EQ(plan.TargetLocationUri, u"/srv/vault");
  EXPECT_EQ(plan.TargetArchivePassword, u"key");
  EXPECT_TRUE(plan.CatalogingConfiguration.IsEnabled);
  // An option on the line changes its own setting only: the speed remains the machine's, while
  // --cache_files is applied on top.
  EXPECT_EQ(plan.BackupOptions->DiskSpeed, (SpeedConfiguration{.Mode = 1, .Value = 300}));
  EXPECT_TRUE(plan.BackupOptions->DiskBackup.CacheFSMeta);

  // The machine's settings can no longer be read. The command must still succeed, starting from
  // the defaults.
  Service.Fail(ConfigurationManager::GetConfiguration, 0x1A3);
  EXPECT_THAT(Halvcmd("export archive --loc=/srv/vault --arc=docs --password=key "
                      "--target_arc=copy --cataloging=true"),
              Succeeded());
  const DMS::ExportPlan defaults = LastPlan();
  EXPECT_TRUE(defaults.CatalogingConfiguration.IsEnabled);
  // The default speed, not the 300 of the run before, shows that nothing was remembered.
  EXPECT_EQ(defaults.BackupOptions->DiskSpeed, SpeedConfiguration{});
}

TEST_F(Export, AVaultWithoutTheTargetsNameAndPassword) {
  // Without --arc the whole vault is exported, which is a command of its own.
  EXPECT_THAT(Halvcmd("export archive --loc=/srv/vault --credentials=ann,pw --password=key "
                      "--target_arc=copy --cache_files=true --network_speed=20kb"),
              Succeeded());
  const Tol::CommandMessage message = LastMessage();
  EXPECT_EQ(message.Command, ExportVaultId);
  // Refers into message, which is a local copy and so outlives the reads below.
  const Por::Unit& request = *message.Argument;
  EXPECT_EQ(request.Get<Text>("SourceLocationUri"), u"/srv/vault");
  EXPECT_EQ(request.Get<Text>("SourceLocationLogon.UserName"), u"ann");
  EXPECT_EQ(request.Get<Text>("ArchivesPassword"), u"key");
  // The location and the logon of the source serve for the target too, as none was typed for it.
  EXPECT_EQ(request.Get<Text>("TargetLocationUri"), u"/srv/vault");
  EXPECT_EQ(request.Get<Text>("TargetLocationLogon.Password"), u"pw");
  // The machine has cataloging enabled, so false shows that its configuration was not used.
  EXPECT_FALSE(request.Get<bool>("CatalogingConfiguration.IsEnabled"));
  const auto backup =
      Por::Serialization::DeserializeFromUnit<BackupConfiguration>(request.At("BackupOptions"));
  // 20kb becomes mode 1 with the value 20; with the 50p above, both modes of a speed are covered.
  EXPECT_EQ(backup.NetworkSpeed, (SpeedConfiguration{.Mode = 1, .Value = 20}));
  EXPECT_EQ(backup.DiskSpeed, SpeedConfiguration{});
  EXPECT_FALSE(backup.DiskBackup.CacheFSMeta);  // the machine's settings are not read
  // --target_arc is accepted but has no use here, since a vault can hold many archives. Searching
  // the text of the whole unit shows that the name did not slip into any property.
  EXPECT_EQ(Por::Util::DumpUnit(request).find(u"copy"), Text::npos);
}

TEST_F(Export, BackupsTheNewestWithoutAnId) {
  EXPECT_THAT(Halvcmd("export backup --loc=/srv/vault --arc=docs --password=key "
                      "--target=/srv/copies --target_arc=copy"),
              Succeeded());
  // B2 is the one added last.
  EXPECT_EQ(LastPlan().Sources, Texts{Docs + u"/B2"});

  EXPECT_THAT(Halvcmd("export backup --loc=/srv/vault --arc=docs --password=key "
                      "--target=/srv/copies --target_arc=copy --backup=B2,B1"),
              Succeeded());
  // The sources keep the order typed, newest first here, with no sorting by age or id.
  EXPECT_EQ(LastPlan().Sources, (Texts{Docs + u"/B2", Docs + u"/B1"}));
}

TEST_F(Export, RefusesBeforeSendingAnything) {
  // docs2 and copy7 share a code because of the digit at the end; docs2 meets it with no
  // --target_arc on its line. That code also wins over the one for an unknown archive, although
  // the vault has no docs2. The last case shows that ids are matched with their letter case.
  const std::pair<std::string, Common::ErrorCode> cases[] = {
      {"export archive --target=/srv/copies --arc=docs", 0x1512010},
      {"export archive --loc=/srv/vault --arc=docs2", 0x151202D},
      {"export backup --loc=/srv/vault --arc=docs --target_arc=copy7", 0x151202D},
      {"export archive --loc=/srv/vault --arc=nothing --target_arc=copy", 0x1510065},
      {"export archive --loc=/srv/vault --arc=docs --cataloging=quick", 0x151201F},
      {"export backup --loc=/srv/vault --target_arc=copy", 0xAC0001},
      {"export backup --loc=/srv/vault --arc=docs --password=key --target_arc=c --backup=b1",
       0x1510020},
  };
  for (const auto& [line, code] : cases)
    EXPECT_THAT(Halvcmd(line), FailedWith(code)) << line;
  // Searched by command: a line refused late may already have sent a message of another kind.
  for (const auto& message : Work.GetMessages())
    EXPECT_NE(message.Command, ExportPlanId);

  // Only the target's name must not end in a digit.
  EXPECT_THAT(Halvcmd("export archive --loc=/srv/vault --arc=docs --target_arc=copy"), Succeeded());
}

TEST_F(Export, NothingWithTheRecordOfAnotherArchive) {
  // Lies in the same vault as docs, so nothing but the archive's own part of the URI tells the two
  // apart.
  const Text website = u"/srv/vault#arl:/vault/machine/website";
  // Unlike the real record of docs, this one has no protection set. Taken by mistake, it would
  // give the copy the wrong settings.
  const ArchiveManagement::ArchiveInfo open{.ArchiveUri = website,
                                            .Settings = {.Name = u"website"}};
  const ArchiveManagement::ArchiveInfo docs{.ArchiveUri = Docs, .Settings = {.Name = u"docs"}};
  const std::string archive = "export archive --loc=/srv/vault --arc=docs --target_arc=copy";
  const std::string backup =
      "export backup --loc=/srv/vault --arc=docs --password=key "
      "--target=/srv/copies --target_arc=copy --backup=B1";
  // The quote is left open on purpose: the cases close it straight away for the archive, or after
  // "/B1" for a backup.
  const std::string asked = "ArchiveManager.GetArchivesInfo for '" + Common::Utf16ToUtf8(Docs);
  // An answer with a record of another archive has one code, and two records of the right one have
  // another. In the second case the right record comes first, and the stranger beside it is still
  // enough for a refusal.
  const struct {
    std::vector<ArchiveManagement::ArchiveInfo> Answer;
    std::string Line;
    Common::ErrorCode Code;
    std::string Text;
  } cases[] = {
      {{open}, archive, 0xB90402, asked + "' with an item of '" + Common::Utf16ToUtf8(website)},
      {{docs, open}, archive, 0xB90402, "with an item of '" + Common::Utf16ToUtf8(website)},
      {{docs, docs}, archive, 0xB90403, asked + "' with 2 items"},
      // A backup is answered by the archive that holds it, and by no other.
      {{open}, backup, 0xB90402, asked + "/B1' with an item of '" + Common::Utf16ToUtf8(website)},
      {{docs, docs}, backup, 0xB90403, asked + "/B1' with 2 items"},
  };
  for (const auto& [answer, line, code, text] : cases) {
    // Replaces the handler of the turn before. The answer is captured by value, so the handler
    // does not depend on the loop.
    Service.Handle(ArchiveManagement::ArchiveManager::GetArchivesInfo,
                   [answer](auto&, auto&, auto& found) { found = answer; });
    EXPECT_THAT(Halvcmd(line), FailedWith(code, text)) << line;
  }
  for (const auto& message : Work.GetMessages())
    EXPECT_NE(message.Command, ExportPlanId);

  // The counterpart to the refusals: the same line passes once the service answers with docs
  // alone. The record bears the archive's URI, not that of the backup asked about, and is accepted
  // for it.
  Service.Handle(ArchiveManagement::ArchiveManager::GetArchivesInfo,
                 [docs](auto&, auto&, auto& found) { found = {docs}; });
  EXPECT_THAT(Halvcmd(backup), Succeeded());
}

TEST_F(Export, RefusesATargetThatIsNoAbsolutePathBeforeAskingAnything) {
  // The quoted blank closes the quotes that the line opens: it becomes '--target=' '' and so
  // splits into an option without a value and an empty argument.
  for (const std::string target : {"", "' '", "copies", "../copies", "./", "~/copies"}) {
    for (const std::string command : {"export archive", "export backup"}) {
      const std::string line = command +
                               " --loc=/srv/vault --arc=docs --password=key '--target=" + target +
                               "' --target_arc=copy";
      // The blank, split as a shell would, gives no value either.
      const bool empty = target.empty() || target == "' '";
      // Both kinds of target fail before a lookup, but with different codes, so the user learns
      // whether the value is missing or relative.
      EXPECT_THAT(Halvcmd(line),
                  empty ? FailedWith(0x1510042, "Value of parameter 'target' is empty.")
                        : FailedWith(0x151201F, "of parameter 'target' is not absolute."))
          << line;
    }
  }
  // Neither a query nor a command has gone out, for any target with either command.
  EXPECT_TRUE(Service.GetMessages().empty());
  EXPECT_TRUE(Work.GetMessages().empty());
}

TEST_F(Export, TakesTheTargetsNameBeforeOrAfterTheTarget) {
  // The same target in three orders. In the last, --password=new follows --target_arc and so
  // belongs to the copy, not to the source.
  for (const std::string target : {"--target=/srv/copies --credentials=bob,pw2 --target_arc=copy",
                                   "--target_arc=copy --target=/srv/copies --credentials=bob,pw2",
                                   "--target_arc=copy --password=new --target=/srv/copies "
                                   "--credentials=bob,pw2"}) {
    for (const std::string command : {"export archive", "export backup"}) {
      const std::string line = command + " --loc=/srv/vault --arc=docs --password=key " + target;
      // Stops the test on a failure, because LastPlan would otherwise return the plan of an
      // earlier turn and the checks below could pass on it.
      ASSERT_THAT(Halvcmd(line), Succeeded()) << line;
      const DMS::ExportPlan plan = LastPlan();
      EXPECT_EQ(plan.TargetLocationUri, u"/srv/copies") << line;
      EXPECT_EQ(plan.TargetLocationCredential, (AccessManagement::Logon{u"bob", u"pw2"})) << line;
      EXPECT_EQ(plan.TargetArchiveSettings.Name, u"copy") << line;
      // Still "key" in the third order as well, where a second password was typed for the copy.
      EXPECT_EQ(plan.SourceArchivePassword, u"key") << line;
    }
  }
  // Each is taken once, and credentials belong to the target that they follow.
  EXPECT_THAT(Halvcmd("export archive --loc=/srv/vault --arc=docs --target=/a --target_arc=copy "
                      "--target=/b"),
              FailedWith(0x1510050, "'target'"));
  // The pair comes before --target, so there is no target yet for it to belong to. It is refused
  // with the same code as a repeated option, and is not kept for the --target that follows.
  EXPECT_THAT(Halvcmd("export archive --loc=/srv/vault --arc=docs --target_arc=copy "
                      "--credentials=bob,pw2 --target=/srv/copies"),
              FailedWith(0x1510050, "'credentials'"));
}

}  // namespace
}  // namespace Testing
