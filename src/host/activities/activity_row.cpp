#include "host/activities/activity_row.h"

#include <algorithm>

#include "data/por/constraints.h"
#include "data/por/unit_handle.h"
#include "definitions/types/activity_history/activity.h"

namespace Host {
namespace {

using Tol::History::Plain::Activity;
using Tol::History::Plain::ActivityDetails;
using Tol::History::Plain::ActivityView;
using Tol::History::Plain::CoreProgressView;

std::optional<std::uint32_t> ReadPercent(const CoreProgressView& progress) {
  const auto total = progress.Total();
  const auto current = progress.Current();
  if (total.value_or(0) == 0 || !current)
    return std::nullopt;
  return std::uint64_t{100} * std::min(*current, *total) / *total;
}

std::optional<Question> ReadQuestion(const ActivityView& row) {
  const auto field = row.Question();
  if (!field.IsSet())
    return std::nullopt;
  Question question{field.ID().value_or(Common::Guid()),
                    std::u16string(field.Text().value_or(u""))};
  for (const Por::Unit& answer : field.Answers()) {
    if (const auto* text = answer.AsIf<std::u16string>())
      question.Answers.push_back(*text);
  }
  return question;
}

Dml::ViewSpec SelectActivities(Por::UnitHandle (*place)(Por::Unit& pattern),
                               const Common::Guid& value) {
  Por::Unit pattern = Por::MakePattern(Tol::ActivityType);
  place(pattern).MatchTraitPattern(Por::MakeEqualValueConstraint(value));
  return Dml::MakeViewSpec(std::move(pattern));
}

}  // namespace

ActivityRow::ActivityRow(const ActivityView& row)
  : Id(row.ID().value_or(Common::Guid())),
    Name(row.Name().value_or(u"")),
    Completed(row.State() == Tol::ActivityState::Completed),
    StartTime(row.Period().StartTime().value_or(0)),
    FinishTime(row.Period().FinishTime().value_or(0)),
    Task(row.Details().TaskId()),
    Percent(ReadPercent(row.Progress())),
    Message(row.Progress().Message().value_or(u"")),
    OpenQuestion(ReadQuestion(row)),
    Result(row.CompletionResult() ? std::optional(*row.CompletionResult()) : std::nullopt) {
  // Kept past the row, which belongs to the view that delivered it.
  if (const Por::Unit* response = row.Response())
    Response = *response;
  if (const auto argument = row.Details().Argument(); argument.IsSet())
    Argument = *argument.GetUnit();
}

Dml::ViewSpec SelectActivity(const Common::Guid& activity) {
  return SelectActivities([](Por::Unit& pattern) { return pattern[Activity::IDKey()]; }, activity);
}

Dml::ViewSpec SelectRunsOfTask(const Common::Guid& task) {
  return SelectActivities(
      [](Por::Unit& pattern) {
        return pattern[Activity::DetailsKey()][ActivityDetails::TaskIdKey()];
      },
      task);
}

}  // namespace Host
