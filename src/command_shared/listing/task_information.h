#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/por/unit.h"
#include "framework/host_api/option_source.h"
#include "types/task.h"

// What the tasks listing shows of a task, and the filters that it sends with its pattern.

namespace CommandLine {

/// The words of the flags that are set, lowest first and run together; empty when none is known.
std::u16string TaskStateToText(std::uint32_t state);
std::u16string TaskLastResultToText(std::uint32_t result);

/// One flag, by its word in any letter case. Throws Code::InvalidArgument for another text.
std::uint32_t StringToTaskState(std::u16string_view word);
std::uint32_t StringToTaskLastResult(std::u16string_view word);

/// The cells of a task's row. A text is empty when the row does not tell it.
struct TaskInformation {
  std::u16string Name;
  std::u16string State;
  std::u16string LastResult;
  std::u16string LastStart;
  std::u16string LastFinish;
  std::u16string User;
  std::u16string Guid;
  /// Empty for a task that no plan made.
  std::u16string PlanGuid;
  std::u16string PlanName;
};

/// The name of the plan with this id, or an empty text.
using PlanNameLookup = std::function<std::u16string(const Common::Guid& plan)>;

/// Asks `planName` only for a task that a plan made.
TaskInformation MakeTaskInformation(const TaskManagement::Plain::DeployedTaskView& task,
                                    const PlanNameLookup& planName);

/// Reads the "--filter_..." options of the tasks listing and writes their conditions into the
/// pattern: last result, state, user, plan. Returns the plans that the last restricts the tasks
/// to, each once; none when it lets every task pass.
std::vector<Common::Guid> AddTaskQueryFilters(OptionSource& source, Por::Unit& pattern);

/// The plan that made the task of a row of the tasks report, as that row tells it.
std::optional<Common::Guid> PlanOfTask(const Por::Unit& row);

}  // namespace CommandLine
