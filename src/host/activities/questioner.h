#pragma once

#include <optional>
#include <string>

#include "host/activities/activity_row.h"
#include "host/console/console.h"

namespace Host {

/// How the user wants questions to be answered.
struct AnswerPolicy {
  /// The answer to all of them, unless it is empty.
  std::u16string Forced;
  /// Nothing is to be asked at the terminal.
  bool Silent = false;
};

/// Finds the answers to one activity's questions. It never blocks, since the activity may end, or
/// be answered from elsewhere, while the user thinks.
///
/// A question that cannot be answered is thrown as Code::QuestionNotAnswered. The service's
/// question is shown as `line`, the line of the command's run, shows a message: it may quote a
/// value.
class Questioner {
public:
  struct Answer {
    Common::Guid QuestionId;
    std::u16string Text;
  };

  Questioner(Console& console, AnswerPolicy policy, const Common::Guid& activity,
             const Common::ShownLine& line)
    : Screen(console), Policy(std::move(policy)), Activity(activity), Line(line) {}
  ~Questioner() { Withdraw(); }

  /// Tells which question is open now, if any. Each is dealt with once, however often it is told.
  std::optional<Answer> Update(const std::optional<Question>& question);

  /// Where the user's answer is awaited; negative while none is.
  int GetDescriptor() const { return Prompting ? Screen.GetInput().GetDescriptor() : -1; }
  /// For when that descriptor is readable. It asks again after an answer that was not offered, and
  /// gives nothing, and goes on waiting, where no whole line has come after all.
  std::optional<Answer> ReadAnswer();

  /// Ends the line of a prompt that will not be answered.
  void Withdraw();

private:
  void Prompt();
  /// Once no answer is awaited any more: what is typed next is the console's, if it reads ahead.
  void EndAnswer();
  std::optional<Answer> Match(const std::u16string& text) const;
  Common::Error MakeUnansweredError() const;

  Console& Screen;
  const AnswerPolicy Policy;
  const Common::Guid Activity;
  const Common::ShownLine& Line;
  std::optional<Question> Current;
  bool Prompting = false;
  /// The input has been told that an answer is awaited (InputStream::BeginAnswer).
  bool Answering = false;
};

}  // namespace Host
