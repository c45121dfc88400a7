/*
 * Carries a question from its first report to its answer. Update answers a new one from the
 * policy, throws, or prompts; ReadAnswer then checks each typed line against the offered answers
 * and prompts again on a mismatch. Match, Prompt and MakeUnansweredError read Current unchecked,
 * so it must hold a question when they run.
 */
#include "host/activities/questioner.h"

#include <utility>

#include "base/common/format.h"
#include "framework/host_api/channel_text.h"
#include "framework/utils/string_utils.h"
#include "host/error_codes.h"
#include "messages/host.h"

namespace Host {

namespace Utils = CommandLine::Utils;

std::optional<Questioner::Answer> Questioner::Update(const std::optional<Question>& question) {
  // A repeated report leaves the prompt, and what is half typed, alone.
  if (question && Current && question->Id == Current->Id)
    return std::nullopt;
  // Runs without a new question too, so that one answered elsewhere ends its prompt.
  Withdraw();
  Current = question;
  if (!Current)
    return std::nullopt;

  if (!Policy.Forced.empty()) {
    if (auto answer = Match(Policy.Forced))
      return answer;
    throw Common::Error(Code::QuestionNotAnswered,
                        Format(Msg::AnswerNotOffered, Activity, Policy.Forced, Current->Text,
                               Utils::Join(Current->Answers)));
  }
  if (Policy.Silent || !Screen.IsInteractive())
    throw MakeUnansweredError();

  // What was typed before the question appeared is no answer to it.
  Screen.GetInput().BeginAnswer();
  Answering = true;
  Prompt();
  return std::nullopt;
}

std::optional<Questioner::Answer> Questioner::ReadAnswer() {
  InputStream& input = Screen.GetInput();
  const auto line = input.ReadReadyLine();
  if (!line && input.WaitsForLine())
    return std::nullopt;
  // No line, and none to wait for: the input has ended, so no answer can come.
  if (!line)
    throw MakeUnansweredError();
  // The user's own Enter ended the prompt's line, so a later Withdraw must not add another.
  Prompting = false;
  auto answer = Match(*line);
  if (!answer)
    Prompt();
  else
    EndAnswer();
  return answer;
}

void Questioner::Withdraw() {
  if (std::exchange(Prompting, false))
    Screen.PrintNotice(u"\n");
  EndAnswer();
}

void Questioner::EndAnswer() {
  if (std::exchange(Answering, false))
    Screen.GetInput().EndAnswer();
}

void Questioner::Prompt() {
  // The question and its answers are the service's: they alone are searched, not the prompt.
  const Common::ShownValue question = CommandLine::ShowSent(Line, Current->Text);
  Screen.PrintNotice(Current->Answers.empty()
                         ? question.GetText() + u' '
                         : Format(Msg::QuestionPrompt, question,
                                  CommandLine::ShowSent(Line, Utils::Join(Current->Answers))));
  Prompting = true;
}

std::optional<Questioner::Answer> Questioner::Match(const std::u16string& text) const {
  // Without offered answers any text counts, even an empty line. Otherwise the service gets its
  // own spelling: "yes" typed for an offered "Yes" returns "Yes".
  if (Current->Answers.empty())
    return Answer{Current->Id, text};
  for (const std::u16string& offered : Current->Answers) {
    if (Utils::EqualsIgnoreCase(offered, text))
      return Answer{Current->Id, offered};
  }
  return std::nullopt;
}

Common::Error Questioner::MakeUnansweredError() const {
  return {Code::QuestionNotAnswered,
          Format(Msg::QuestionNotAnswered, Activity, Current->Text, Utils::Join(Current->Answers))};
}

}  // namespace Host
