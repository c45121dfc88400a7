// A notice that the client writes quotes each value as the line shows it, and is searched for
// nothing more: a value typed whole as a word that the line keeps back elsewhere shows as it was
// typed, on the screen and in the log. What a service sends, a row or an activity's message, is
// searched, and its echo of that word is kept back.

#include "tests/cli/support/cli_test.h"
#include "tests/support/fake_service/archives/archives.h"

namespace Testing {
namespace {

using testing::HasSubstr;
using testing::Not;

// The line keeps back "ack", the rest of a value after a secret's name, and also names the archive
// "ack".
const std::string Vault = "--loc=/srv/x--password=ack";

class ShownNotices : public CliTest {
protected:
  ShownNotices() {
    Archives.Add(u"/srv/x--password=ack", {.Settings = {.Name = u"ack"}});
    Archives.Add(u"/srv/x--password=ack", {.Settings = {.Name = u"docs"}});
  }

  Fake::ItemTree Tree{Model};
  Fake::Archives Archives{Service, Tree};
};

TEST_F(ShownNotices, QuoteATypedValueAsTheLineShowsItAndSearchWhatAServiceSent) {
  const RunResult deleted = Halvcmd("delete archive --log=log " + Vault + " --arc=ack");
  EXPECT_EQ(deleted.Status, 0) << deleted.Err;
  EXPECT_THAT(deleted.Out, HasSubstr("Deleted archive: ack\n"));
  EXPECT_THAT(deleted.Out, HasSubstr("/srv/x--password=*"));
  const std::string logged = Folder.Read("log");
  EXPECT_THAT(logged, HasSubstr("<deleted_archive_name>ack</deleted_archive_name>"));
  EXPECT_THAT(logged, HasSubstr("<location>/srv/x--password=*</location>"));
  EXPECT_THAT(deleted.Out + deleted.Err + logged, Not(HasSubstr("password=ack")));

  // The rows are the service's: its name of the archive is searched.
  const RunResult listed = Halvcmd("list archives --output=raw " + Vault);
  EXPECT_EQ(listed.Status, 0) << listed.Err;
  EXPECT_THAT(listed.Out, testing::StartsWith("*\t"));
  EXPECT_THAT(listed.Out, HasSubstr("\ndocs\t"));
  EXPECT_THAT(listed.Out, Not(HasSubstr("ack")));
}

TEST_F(ShownNotices, SearchAnActivitysMessageButNotTheStartThatTheClientTells) {
  Work.OnEach([](Fake::Activity& activity) {
    activity.Progress(50, u"Deleting the archive ack");
    activity.Succeed();
  });
  const RunResult deleted = Halvcmd("delete archive --progress " + Vault + " --arc=ack");
  EXPECT_EQ(deleted.Status, 0) << deleted.Err;
  EXPECT_THAT(deleted.Err, HasSubstr("Deleting the archive *\n"));
  EXPECT_THAT(deleted.Err, HasSubstr("has started."));
  EXPECT_THAT(deleted.Out + deleted.Err, Not(HasSubstr("password=ack")));
}

}  // namespace
}  // namespace Testing
