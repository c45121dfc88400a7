#include "data/schema/unit_conversion.h"
#include "interfaces/configuration.h"
#include "tests/cli/support/cli_test.h"
#include "tests/support/fake_service/archives/archives.h"
#include "types/archive_operations.h"
#include "types/staging.h"

namespace Testing {
namespace {

using namespace ConfigurationManagement;
using Request = DMS::ReplicateBackup::Request;
using Text = std::u16string;
using Texts = std::vector<Text>;

const auto ReplicateId = Common::MakeGuid("4B40E257-1B18-47F2-AA94-72A4B1D6E4DF");

class Replicate : public CliTest {
protected:
  Replicate() {
    Archives.AddBackup(Docs, u"B1");
    Archives.AddBackup(Docs, u"B2");
    Archives.AddBackup(Docs, u"ALL");
    Archives.AddBackup(Docs, Guid);
    auto configuration = std::make_shared<ProtectionConfiguration>();
    configuration->Backup.NetworkSpeed = {.Mode = 0, .Value = 70};
    Service.Handle(ConfigurationManager::GetConfiguration,
                   [configuration](const auto&, bool, auto& found) { found = {configuration}; });
  }

  Request LastRequest() const {
    const Tol::CommandMessage message = Work.GetMessages().back();
    EXPECT_EQ(message.Command, ReplicateId);
    return Request(*message.Argument);
  }

  static constexpr const char16_t* Guid = u"5A0D1B00-0000-4000-8000-00000000BB01";
  const std::string Line = "replicate backup --loc=/srv/vault --arc=docs --password=key ";
  Fake::ItemTree Tree{Model};
  Fake::Archives Archives{Service, Tree};
  const Fake::Archives::Key Docs =
      Archives.Add(u"/srv/vault", {.Settings = {.Name = u"docs"}}, u"key");
};

TEST_F(Replicate, ToTheSourceWithTheMachinesSettings) {
  EXPECT_THAT(Halvcmd("replicate backup --loc=/srv/vault --credentials=ann,pw --arc=docs "
                      "--password=key --hdd_speed=10kb"),
              Succeeded());
  const Request request = LastRequest();
  EXPECT_EQ(request.GetSourceLocationUri(), u"/srv/vault");
  EXPECT_EQ(request.GetSourceLocationLogon(), (AccessManagement::Logon{u"ann", u"pw"}));
  EXPECT_EQ(request.GetSourceArchiveName(), u"docs");
  EXPECT_EQ(request.GetArchivePassword(), u"key");
  EXPECT_EQ(request.GetTargetLocationUri(), u"/srv/vault");
  EXPECT_EQ(request.GetTargetLocationLogon(), (AccessManagement::Logon{u"ann", u"pw"}));
  EXPECT_EQ(request.GetTargetArchiveName(), u"docs");
  EXPECT_EQ(request.GetSourceSliceKeys(), Texts{});
  EXPECT_EQ(request.GetTargetArchiveDisplayName(), u"");
  EXPECT_FALSE(request.GetArchiveSlicing().CloneUnit().Has("MaxValue"));
  EXPECT_EQ(request.GetBackupOptions().NetworkSpeed, (SpeedConfiguration{.Mode = 0, .Value = 70}));
  EXPECT_EQ(request.GetBackupOptions().DiskSpeed, (SpeedConfiguration{.Mode = 1, .Value = 10}));
  EXPECT_EQ(request.GetOwnerID(), Fake::Activities::OwnerId);
}

TEST_F(Replicate, NamedBackupsAsFullOnesIntoANewArchive) {
  EXPECT_THAT(Halvcmd(Line + "--target=/srv/copies --target_arc=Copy.LMB --backup=B2,ALL --full "
                             "--cache_files=true"),
              Succeeded());
  const Request request = LastRequest();
  EXPECT_EQ(request.GetSourceSliceKeys(), (Texts{u"B2", u"ALL"}));
  EXPECT_EQ(request.GetTargetLocationUri(), u"/srv/copies");
  EXPECT_EQ(request.GetTargetArchiveName(), u"Copy");
  EXPECT_EQ(request.GetTargetArchiveDisplayName(), u"Copy");
  EXPECT_EQ(Staging::ChainLengthSlicing(request.GetArchiveSlicing().CloneUnit()).GetMaxValue(), 1u);
  EXPECT_TRUE(request.GetBackupOptions().DiskBackup.CacheFSMeta);
}

TEST_F(Replicate, AllBackupsThatTheArchiveHas) {
  EXPECT_THAT(Halvcmd(Line + "--backup=all,B9"), Succeeded());
  EXPECT_EQ(LastRequest().GetSourceSliceKeys(), (Texts{u"B1", u"B2", u"ALL", Guid}));

  // An archive that is not there has no backups to send.
  const std::size_t sent = Work.GetMessages().size();
  EXPECT_THAT(Halvcmd("replicate backup --loc=/srv/vault --arc=hr --backup=all"),
              FailedWith(0x1510065, "There is no archive 'hr' in '/srv/vault'."));
  EXPECT_EQ(Work.GetMessages().size(), sent + 1);  // The archive's reindexing.
}

TEST_F(Replicate, SendsEachBackupByTheIdThatTheArchiveLists) {
  // A GUID is one id in either letter case and with or without braces, as everywhere.
  for (const std::string id :
       {"5a0d1b00-0000-4000-8000-00000000bb01", "{5A0D1B00-0000-4000-8000-00000000BB01}"}) {
    EXPECT_THAT(Halvcmd(Line + "--backup=B1," + id), Succeeded()) << id;
    EXPECT_EQ(LastRequest().GetSourceSliceKeys(), (Texts{u"B1", Guid})) << id;
  }
  // An id that the archive does not list is refused before the copy is asked for.
  const std::size_t sent = Work.GetMessages().size();
  for (const std::string id : {"B9", "b1"}) {
    EXPECT_THAT(Halvcmd(Line + "--backup=B2," + id),
                FailedWith(0x1510020, "Failed to find backup URI by the backup's ID."))
        << id;
  }
  const auto messages = Work.GetMessages();
  for (std::size_t i = sent; i < messages.size(); ++i)
    EXPECT_NE(messages[i].Command, ReplicateId);
  EXPECT_EQ(Work.GetMessages().size(), sent + 2);  // The archive's reindexing, each time.
  // One backup under two spellings is one backup named twice.
  EXPECT_THAT(Halvcmd(Line + "--backup=5a0d1b00-0000-4000-8000-00000000bb01," +
                      "{5A0D1B00-0000-4000-8000-00000000BB01}"),
              FailedWith(0x1510019));
  EXPECT_EQ(Work.GetMessages().size(), sent + 2);
}

TEST_F(Replicate, RefusesWhatNamesNoArchive) {
  const std::pair<std::string, Common::ErrorCode> cases[] = {
      {"replicate backup --loc=/srv/vault", 0x151002A},
      {"replicate backup --loc= --arc=docs", 0x1510042},
      {"replicate backup --loc=/srv/vault --arc=docs --target=", 0x1510042},
      {"replicate backup --loc=/srv/vault --arc=docs --full=yes", 0x1512020},
  };
  for (const auto& [line, code] : cases)
    EXPECT_THAT(Halvcmd(line), FailedWith(code)) << line;
  EXPECT_THAT(Work.GetMessages(), testing::IsEmpty());
}

TEST_F(Replicate, RefusesATargetThatIsNoAbsolutePathBeforeAskingAnything) {
  for (const std::string target : {"copies", "../copies", "./", "~/copies"}) {
    const std::string line = Line + "'--target=" + target + "'";
    EXPECT_THAT(Halvcmd(line), FailedWith(0x151201F, "of parameter 'target' is not absolute."))
        << line;
  }
  EXPECT_THAT(Halvcmd(Line + "'--target= '"),
              FailedWith(0x1510042, "Value of parameter 'target' is empty."));
  EXPECT_TRUE(Service.GetMessages().empty());
  EXPECT_TRUE(Work.GetMessages().empty());
}

}  // namespace
}  // namespace Testing
