// No password that these commands are given is shown, traced or logged, whether they succeed or
// their activity fails.

#include "tests/cli/support/cli_test.h"
#include "tests/support/fake_service/archives/archives.h"

namespace Testing {
namespace {

using testing::HasSubstr;
using testing::Not;

class ArchiveSecrets : public CliTest {
protected:
  ArchiveSecrets() {
    const auto docs =
        Archives.Add(u"ftp://al:hunter2@nas/vault", {.Settings = {.Name = u"docs"}}, u"hunter2");
    Archives.AddBackup(docs, u"B1");
    Archives.AddBackup(docs, u"B2");
    Archives.AddBackup(docs, u"6E0F7B43-5A17-4C8E-9D59-0F1E2A3B4C5D");
  }

  Fake::ItemTree Tree{Model};
  Fake::Archives Archives{Service, Tree};
};

TEST_F(ArchiveSecrets, AreNeitherShownNorTracedNorLogged) {
  const std::string archive =
      "--loc=ftp://al:hunter2@nas/vault --credentials=al,hunter2 --arc=docs --password=hunter2 ";
  const std::string lines[] = {
      "export archive " + archive + "--target=/srv/copies --credentials=bo,hunter2 --target_arc=c",
      "export archive --loc=ftp://al:hunter2@nas/vault --credentials=al,hunter2 "
      "--password=hunter2",
      "export backup " + archive + "--backup=B1 --target_arc=c",
      "replicate backup " + archive + "--target=/srv/copies --credentials=bo,hunter2 --backup=all",
      "consolidate backup " + archive + "--backup=6E0F7B43-5A17-4C8E-9D59-0F1E2A3B4C5D",
      "convert full " + archive + "--backup=B1",
      "change archive password " + archive + "--new_password=hunter2",
      "delete backup " + archive + "--backup=B1",
      "delete archive " + archive,
  };
  std::string everything;
  for (const bool fail : {false, true}) {
    if (fail)
      Work.FailEach(Common::Error(0x40011, u"Cannot reach 'ftp://al:hunter2@nas/vault'."));
    const std::vector<std::string> told = RunTraced(lines, fail ? 1 : 0);
    for (std::size_t line = 0; line < told.size(); ++line) {
      EXPECT_THAT(told[line], Not(HasSubstr("hunter"))) << lines[line];
      everything += told[line];
    }
  }
  // The traces and the logs were there to be searched.
  EXPECT_THAT(everything, HasSubstr("SourceArchivePassword"));
  EXPECT_THAT(everything, HasSubstr("ftp://al:*@nas/vault"));
}

}  // namespace
}  // namespace Testing
