#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "remoting/dml/view_spec.h"
#include "types/activity_history.h"

// An activity as a service's data model shows it; see "Activities" in docs/wire.md.

namespace Host {

struct Question {
  Common::Guid Id;
  std::u16string Text;
  /// Any answer will do if there are none.
  std::vector<std::u16string> Answers;
};

/// What we need of the row. A field that is unset, or of the wrong kind, counts as absent.
struct ActivityRow {
  explicit ActivityRow(const Por::Unit& row)
    : ActivityRow(Tol::History::Plain::ActivityView(row)) {}
  explicit ActivityRow(const Tol::History::Plain::ActivityView& row);

  Common::Guid Id;
  std::u16string Name;
  bool Completed = false;
  /// Zero until it has started.
  std::int64_t StartTime = 0;
  /// Zero until it has ended.
  std::int64_t FinishTime = 0;
  /// Of the topmost activity of a task's run: that task.
  std::optional<Common::Guid> Task;
  /// The argument of the command message whose work it is, as the service shows it.
  std::optional<Por::Unit> Argument;
  std::optional<std::uint32_t> Percent;
  std::u16string Message;
  std::optional<Question> OpenQuestion;
  std::optional<Por::Unit> Response;
  std::optional<Common::Error> Result;
};

Dml::ViewSpec SelectActivity(const Common::Guid& activity);
Dml::ViewSpec SelectRunsOfTask(const Common::Guid& task);

}  // namespace Host
