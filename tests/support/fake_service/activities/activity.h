#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/fake_service/views/data_model.h"

namespace Fake {

/// A handle on the row of one activity. Each call is one change that its followers hear of. Safe on
/// any thread.
class Activity {
public:
  using AnswerHandler = std::function<void(Activity& activity, const std::u16string& answer)>;

  /// Adds a running activity, as a run of `task` unless that is null.
  Activity(DataModel model, const Common::Guid& id, const Common::Guid& task = {});

  const Common::Guid& GetId() const { return Id; }
  bool IsCompleted() const;

  void Progress(std::uint32_t percent, const std::u16string& message = {});
  /// It waits until it is answered. Then `onAnswer` is called; without one it succeeds.
  void Ask(const std::u16string& text, const std::vector<std::u16string>& answers,
           AnswerHandler onAnswer = {});
  void Succeed();
  void Succeed(Por::Unit response);
  /// Succeeds unless it has ended already, say because it was stopped while it finished: a stop
  /// that came first is not undone.
  void SucceedUnlessEnded(Por::Unit response);
  void Fail(const Common::Error& result);
  void Fail(Common::ErrorCode code);
  /// Fails unless it has ended already: a stop that comes after the end changes nothing, as with a
  /// service, so that a backup that was made still reads as made.
  void FailUnlessEnded(const Common::Error& result);

  /// Shows in its row the argument of the command message whose work it is, as a service does, and
  /// keeps its secrets out of it.
  void ShowArgument(const Por::Unit& argument);

  /// For what the calls above do not say.
  void Change(const std::function<void(Por::Unit& row)>& change);
  void Remove();

  /// Carries out the solution of a control message, unless its question is no longer open.
  void Answer(const Por::Unit& solution);

private:
  struct State;

  Common::Guid Id;
  std::shared_ptr<State> Shared;
};

}  // namespace Fake
