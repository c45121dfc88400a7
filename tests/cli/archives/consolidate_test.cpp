/*
 * Runs the consolidate backup command against a fake service that holds one archive, and checks
 * what it sends or that it refuses. The fixture fills the archive before a test begins; Halvcmd
 * then runs a command line, and the messages left in Work show its effect. LastRequest turns the
 * newest message back into a typed request, which Describe and SliceIdsToKeep make easy to
 * compare. Refusals are judged by error code and by the messages, since a refused line must leave
 * no consolidation behind.
 */
#include "base/common/text_conversion.h"
#include "tests/cli/support/cli_test.h"
#include "tests/support/fake_service/archives/archives.h"
#include "types/archive_operations.h"

namespace Testing {
namespace {

using namespace DMS::ConsolidateArchive;
using Text = std::u16string;

const auto ConsolidateId = Common::MakeGuid("4FAF9C9D-0C97-4ffb-A3A7-07A1E1412782");
// Narrow text, because the ids are pasted into command lines; the constructor widens them for the
// fake, and MakeGuid parses them for the expected lists.
constexpr char A[] = "6E0F7B43-5A17-4C8E-9D59-0F1E2A3B4C5D";
constexpr char B[] = "0A1B2C3D-4E5F-4061-8293-A4B5C6D7E8F9";

/// An archive "Docs" in /srv/vault, with the backups A and B.
class Consolidate : public CliTest {
protected:
  Consolidate() {
    const auto docs = Archives.Add(u"/srv/vault", {.Settings = {.Name = u"Docs"}}, u"key");
    Archives.AddBackup(docs, Common::Utf8ToUtf16(A));
    Archives.AddBackup(docs, Common::Utf8ToUtf16(B));
  }

  /// The service also gets the messages that reindex the archive before its backups are listed.
  std::size_t CountConsolidations() const {
    return std::ranges::count(Work.GetMessages(), ConsolidateId, &Tol::CommandMessage::Command);
  }

  // Tree must stay above Archives, which is constructed from it. Both exist by the time the
  // constructor's body runs, although they are declared after it.
  Fake::ItemTree Tree{Model};
  Fake::Archives Archives{Service, Tree};

  ConsolidateRequest LastRequest() const {
    // Needs an earlier run that sent something: back() has no element to give on an empty list.
    const Tol::CommandMessage message = Work.GetMessages().back();
    EXPECT_EQ(message.Command, ConsolidateId);
    return ConsolidateRequest(*message.Argument);
  }

  static Text Describe(const ArchiveInformation& archive) {
    // An empty field still leaves its blank, so a missing value shows. A location and a name alone
    // give "/srv/vault   docs.tib ", with the user, the password and the archive's password empty.
    return archive.GetLocation() + u' ' + archive.GetCredentials().UserName + u' ' +
           archive.GetCredentials().Password + u' ' + archive.GetName() + u' ' +
           archive.GetPassword();
  }
};

TEST_F(Consolidate, KeepsTheBackupsInTheOrderTyped) {
  EXPECT_THAT(Halvcmd(std::string("consolidate backup --loc=/srv/vault --credentials=ann,pw "
                                  "--arc=Docs.LMBX --password=key --backup=") +
                      B + "," + A),
              Succeeded());
  const ConsolidateRequest request = LastRequest();
  EXPECT_EQ(Describe(request.GetSource()), u"/srv/vault ann pw Docs key");
  EXPECT_EQ(Describe(request.GetTarget()), u"/srv/vault ann pw Docs key");
  // The fixture adds A first, so B in front can only come from the order typed.
  EXPECT_EQ(SliceIdsToKeep(request.GetSlices().CloneUnit()).GetIdentifiers(),
            (std::vector{Common::MakeGuid(B), Common::MakeGuid(A)}));

  EXPECT_THAT(Halvcmd("consolidate backup --loc=/srv/vault --arc=docs.tib --target=/srv/new "
                      "--target_arc=merged"),
              Succeeded());
  const ConsolidateRequest moved = LastRequest();
  // The ending .LMBX was cut from the name above, while .tib stays part of it.
  EXPECT_EQ(Describe(moved.GetSource()), u"/srv/vault   docs.tib ");
  EXPECT_EQ(Describe(moved.GetTarget()), u"/srv/new   merged ");
  // Without --backup only the newest is kept, which the service knows.
  EXPECT_EQ(SliceIdsToKeep(moved.GetSlices().CloneUnit()).GetIdentifiers(),
            std::vector<Common::Guid>{});
}

TEST_F(Consolidate, RefusesToKeepWhatIsNoBackupOfTheArchive) {
  const std::string consolidate =
      "consolidate backup --loc=/srv/vault --arc=Docs --password=key --backup=";
  // Read as a GUID, an id matches in either letter case.
  const std::string lower = "0a1b2c3d-4e5f-4061-8293-a4b5c6d7e8f9";
  EXPECT_THAT(Halvcmd(consolidate + lower), Succeeded());
  EXPECT_EQ(SliceIdsToKeep(LastRequest().GetSlices().CloneUnit()).GetIdentifiers(),
            std::vector{Common::MakeGuid(B)});

  const std::string missing = "11111111-2222-3333-4444-555555555555";
  // One unknown id spoils the list, even behind A, which exists.
  for (const std::string& backups : {missing, std::string(A) + "," + missing}) {
    EXPECT_THAT(Halvcmd(consolidate + backups),
                FailedWith(0x1510020, "The archive has no backup " + missing + " to keep."))
        << backups;
  }
  EXPECT_THAT(Halvcmd("consolidate backup --loc=/srv/vault --arc=hr --backup=" + std::string(A)),
              FailedWith(0x1510065, "There is no archive 'hr' in '/srv/vault'."));
  // The one counted is the lower-case run; the three refused lines added none.
  EXPECT_EQ(CountConsolidations(), 1u);
}

TEST_F(Consolidate, RefusesAnIdThatIsNotWholeAndAMissingArchive) {
  // A's first eight digits do not stand for A, and a whole id in front does not rescue the list.
  // An empty value has a code of its own.
  for (const std::string& backup :
       {std::string(A) + ",6E0F7B43", std::string(A) + ",x", std::string()}) {
    EXPECT_THAT(Halvcmd("consolidate backup --loc=/srv/vault --arc=docs --backup=" + backup),
                FailedWith(backup.empty() ? 0x1510042 : 0x151201F))
        << backup;
  }
  EXPECT_THAT(Halvcmd("consolidate backup --loc=/srv/vault"), FailedWith(0xAC0001));
  EXPECT_THAT(Halvcmd("consolidate backup --loc=/srv/vault --target_arc=copy"),
              FailedWith(0xAC0001));
  // Not even the reindexing message was sent, so these lines fail before the archive is touched.
  EXPECT_THAT(Work.GetMessages(), testing::IsEmpty());
}

TEST_F(Consolidate, RefusesATargetThatIsNoAbsolutePathBeforeAskingAnything) {
  for (const std::string target : {"", " ", "copies", "../copies", "./", "~/copies"}) {
    const std::string line = "consolidate backup --loc=/srv/vault --arc=docs '--target=" + target +
                             "' --target_arc=copy";
    // find_first_not_of gives npos for "" and for " " alike, so a blank target counts as empty and
    // not as a relative path.
    EXPECT_THAT(Halvcmd(line),
                target.find_first_not_of(' ') == target.npos
                    ? FailedWith(0x1510042, "Value of parameter 'target' is empty.")
                    : FailedWith(0x151201F, "of parameter 'target' is not absolute."))
        << line;
  }
  EXPECT_TRUE(Service.GetMessages().empty());
  EXPECT_TRUE(Work.GetMessages().empty());
}

}  // namespace
}  // namespace Testing
