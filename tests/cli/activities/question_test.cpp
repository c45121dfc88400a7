#include "tests/cli/support/cli_test.h"
#include "tests/cli/support/tape_rows.h"

namespace Testing {
namespace {

using Fake::Activity;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

const std::string Eject = "eject tape --tape=T7 ";
const std::string Prompt = "Eject it anyway? [Yes, No] ";
constexpr Common::ErrorCode NotAnswered = 0x1520023;

class Questions : public WithTapes {
protected:
  Questions() {
    Work.OnEach([](Activity& activity) { activity.Ask(u"Eject it anyway?", {u"Yes", u"No"}); });
  }

  std::vector<std::u16string> Answers() const {
    std::vector<std::u16string> answers;
    for (const Tol::ControlMessage& message : Work.GetControls()) {
      if (message.Operation.Action == 2)
        answers.push_back(message.Operation.Solution->Get<std::u16string>("Answer"));
    }
    return answers;
  }
};

TEST_F(Questions, AreAnsweredByTheOptions) {
  EXPECT_THAT(Halvcmd(Eject + "--force_yes"), Succeeded());
  EXPECT_THAT(Halvcmd(Eject + "--force=no --silent_mode=on"), Succeeded());
  EXPECT_THAT(Answers(), ElementsAre(u"Yes", u"No"));
}

TEST_F(Questions, AreEachAnsweredOnce) {
  Work.OnEach([](Activity& activity) {
    activity.Ask(u"First?", {}, [](Activity& asked, const auto&) { asked.Ask(u"Second?", {}); });
  });
  Service.Hold(Tol::MessageProcessor::Control);
  auto process = Start(Eject + "--force=go");
  Service.AwaitCalls(Tol::MessageProcessor::Control);
  Work.AwaitFollowed().Progress(50);
  Service.Release(Tol::MessageProcessor::Control);

  EXPECT_THAT(process.Wait(), Succeeded());
  EXPECT_THAT(Answers(), ElementsAre(u"go", u"go"));
}

TEST_F(Questions, FailTheCommandWhenNobodyCanAnswer) {
  EXPECT_THAT(Halvcmd(Eject, {.Input = "yes\n"}), FailedWith(NotAnswered, "Eject it anyway?"));
  EXPECT_THAT(Halvcmd(Eject + "--force=maybe"), FailedWith(NotAnswered, "other than 'maybe'"));
  EXPECT_EQ(Halvcmd(Eject + "--silent_mode=on", {.Terminal = true}).Status, 1);

  auto process = Start(Eject, {.Terminal = true});
  process.AwaitOutput(Prompt);
  process.Type("\x04");
  EXPECT_EQ(process.Wait().Status, 1);

  EXPECT_THAT(Work.GetControls(), IsEmpty());
}

TEST_F(Questions, AreAskedAtTheTerminalUntilTheAnswerFits) {
  Service.Hold(Tol::MessageProcessor::Process);
  auto process = Start(Eject, {.Terminal = true});
  Service.AwaitCalls(Tol::MessageProcessor::Process);
  process.Type("yes\n");  // Too early to count.
  process.AwaitOutput("yes\r\n");
  Service.Release(Tol::MessageProcessor::Process);

  process.AwaitOutput(Prompt);
  process.Type("what\n");
  process.AwaitOutput("what\r\n" + Prompt);
  process.Type("no\n");

  EXPECT_EQ(process.Wait().Status, 0);
  EXPECT_THAT(Answers(), ElementsAre(u"No"));
}

// A console reads ahead what is typed while its command runs, and an answer is edited as its lines
// are: what is pasted after the answer is the console's next line, not cut at the terminal's
// buffer of 4,096 bytes as it would be if the terminal gathered it.
TEST_F(Questions, AreAskedAtTheConsoleAsAtTheTerminal) {
  auto process = Start("console", {.Terminal = true});
  process.AwaitOutput("#");
  process.AwaitLineEditing();
  process.Type(Eject + "\n");
  process.AwaitOutput(Prompt);
  process.Type("what\n");
  process.AwaitOutput("what\r\n" + Prompt);
  const std::string next = "help" + std::string(5000, ' ') + "eject";
  process.Type("n\x7fno\n" + next + "\n");
  process.AwaitOutput("eject tape\r\n#");
  process.Type("quit\n");

  const auto run = process.Wait();
  EXPECT_EQ(run.Status, 0);
  EXPECT_THAT(run.Out, HasSubstr(Prompt + "n\b \bno\r\n"));
  // Shown once, after its prompt.
  EXPECT_THAT(run.Out, HasSubstr("#" + next + "\r\nList of commands beginning with \"eject\""));
  EXPECT_EQ(run.Out.find(next), run.Out.rfind(next));
  EXPECT_THAT(Answers(), ElementsAre(u"No"));
}

// A service's question and the messages of its progress may quote a value of the line: each shows
// it as the line shows that value, without what follows a secret's name inside it.
TEST_F(Questions, ShowWhatTheyQuoteOfTheLineAsTheLineShowsIt) {
  Work.OnEach([](Activity& activity) {
    activity.Progress(10, u"Ejecting for x--password=pw9.");
    activity.Ask(u"Eject it for x--password=pw9?", {u"Yes", u"No"});
  });
  auto process = Start(Eject + "--description=x--password=pw9 --progress", {.Terminal = true});
  process.AwaitOutput("Eject it for x--password=*? [Yes, No] ");
  process.Type("yes\n");

  const auto run = process.Wait();
  EXPECT_THAT(run, Succeeded());
  EXPECT_THAT(run.Out, HasSubstr("Ejecting for x--password=*."));
  EXPECT_THAT(run.Out + run.Err, testing::Not(HasSubstr("pw9")));
  EXPECT_THAT(Answers(), ElementsAre(u"Yes"));
}

TEST_F(Questions, DoNotKeepTheCommandFromEnding) {
  auto outlived = Start(Eject, {.Terminal = true});
  outlived.AwaitOutput(Prompt);
  Work.AwaitFollowed().Fail(0x1A3);
  EXPECT_THAT(outlived.Wait().Out, HasSubstr(Prompt + "\r\nError 0x1a3"));

  auto interrupted = Start(Eject, {.Terminal = true});
  interrupted.AwaitOutput(Prompt);
  interrupted.Type("\x03");
  EXPECT_EQ(interrupted.Wait().Status, 130);
  EXPECT_THAT(Answers(), IsEmpty());
}

}  // namespace
}  // namespace Testing
