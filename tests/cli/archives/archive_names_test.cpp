// What `list archives` and `list backups` show, given back to the commands that take an archive
// or a backup, names that very row's archive or backup, among names that differ only in letter
// case or hold blanks and commas.

#include "base/common/text_conversion.h"
#include "interfaces/message_processor.h"
#include "tests/cli/support/cli_test.h"
#include "tests/support/fake_service/archives/archives.h"
#include "types/archive_operations.h"

namespace Testing {
namespace {

using Text = std::u16string;
using Texts = std::vector<Text>;

const auto DeleteSlicesId = Common::MakeGuid("08BE2B76-A95F-4FD4-AC32-AF26210E3A33");

/// An archive as it is stored, and the backups that it holds.
struct Stored {
  Text Name;
  Text Uri;
  Texts Backups;
};

const Stored Archives[] = {
    {u"docs", u"arl:/vault/machine/docs", {u"B1", u"B2"}},
    {u"Docs", u"arl:/vault/machine/Docs", {u"b1", u"B1 "}},
    {u"web site, old", u"arl:/vault/machine/web", {u"W1", u"W2"}},
};

class ArchiveNames : public CliTest {
protected:
  ArchiveNames() {
    for (const Stored& archive : Archives) {
      const auto key =
          Fakes.Add(u"/srv/vault", {.ArchiveUri = archive.Uri, .Settings = {.Name = archive.Name}});
      for (const Text& id : archive.Backups)
        Fakes.AddBackup(key, id);
    }
  }

  Fake::ItemTree Tree{Model};
  Fake::Archives Fakes{Service, Tree};
};

TEST_F(ArchiveNames, NameTheRowsArchiveAndBackup) {
  EXPECT_EQ(CellsOfColumn(Halvcmd("list archives --loc=/srv/vault --output=raw").Out, 0),
            (std::vector<std::string>{"docs", "Docs", "web site, old"}));

  for (const Stored& archive : Archives) {
    const std::string name = Common::Utf16ToUtf8(archive.Name);
    SCOPED_TRACE(name);
    const auto backups = Halvcmd("list backups --loc=/srv/vault '--arc=" + name + "' --output=raw");
    ASSERT_THAT(backups, Succeeded());
    std::vector<std::string> expected;
    for (const Text& id : archive.Backups)
      expected.push_back(Common::Utf16ToUtf8(id));
    EXPECT_EQ(CellsOfColumn(backups.Out, 0), expected);

    for (const std::string& id : CellsOfColumn(backups.Out, 0)) {
      ASSERT_THAT(
          Halvcmd("delete backup --loc=/srv/vault '--arc=" + name + "' '--backup=" + id + "'"),
          Succeeded())
          << id;
      const Tol::CommandMessage sent = Work.GetMessages().back();
      ASSERT_EQ(sent.Command, DeleteSlicesId);
      EXPECT_EQ(DMS::DeleteSlicesCommand::Argument(*sent.Argument).GetSlices(),
                Texts{archive.Uri + u'/' + Common::Utf8ToUtf16(id)})
          << id;
    }
  }
}

}  // namespace
}  // namespace Testing
