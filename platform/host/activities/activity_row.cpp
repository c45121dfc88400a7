/*
 * Turns a loosely typed record of an activity into a typed row, and builds the view specifications
 * that select such records by their own id or by their task's. Fields that are not set become
 * empty optionals or plain defaults, so a sparse record still gives a row.
 */
#include "platform/host/activities/activity_row.h"

#include <algorithm>

#include "enterprise/common/por/constraints.h"
#include "enterprise/common/por/set_fields.h"
#include "types/activity_history/activity.h"

namespace Host {
namespace {

using Por::FindSet;
using Por::ReadSet;

// No percentage is given without a current value or with a total of zero, which also avoids
// dividing by it. A current value beyond the total counts as the total: 1 of 3 gives 33, 7 of 3
// gives 100. The 64-bit factor keeps the product from overflowing.
std::optional<std::uint32_t> ReadPercent(const Por::Unit& row) {
  const auto total = ReadSet<std::uint32_t>(row, "Progress.Total");
  const auto current = ReadSet<std::uint32_t>(row, "Progress.Current");
  if (total.value_or(0) == 0 || !current)
    return std::nullopt;
  return std::uint64_t{100} * std::min(*current, *total) / *total;
}

std::optional<Question> ReadQuestion(const Por::Unit& row) {
  const Por::Unit* field = FindSet(row, "Question");
  if (!field)
    return std::nullopt;
  Question question{field->GetOr<Common::Guid>("ID"), field->GetOr<std::u16string>("Text")};
  for (const Por::Unit& answer : field->GetOr<Por::Array>("Answers")) {
    // Answers that are not strings are left out, so an index in the result may differ from the one
    // in the record.
    if (answer.Is<std::u16string>())
      question.Answers.push_back(answer.As<std::u16string>());
  }
  return question;
}

Dml::ViewSpec SelectActivities(std::string_view path, const Common::Guid& value) {
  Por::Unit pattern = Por::MakePattern(Tol::ActivityType);
  pattern[path].MatchTraitPattern(Por::MakeEqualValueConstraint(value));
  return Dml::MakeViewSpec(std::move(pattern));
}

}  // namespace

// A record without a State counts as not completed, because an empty optional equals no value.
ActivityRow::ActivityRow(const Por::Unit& row)
  : Id(row.GetOr<Common::Guid>("ID")),
    Completed(ReadSet<std::uint32_t>(row, "State") == Tol::ActivityState::Completed),
    StartTime(ReadSet<std::int64_t>(row, "Period.StartTime").value_or(0)),
    Percent(ReadPercent(row)),
    Message(ReadSet<std::u16string>(row, "Progress.Message").value_or(u"")),
    OpenQuestion(ReadQuestion(row)),
    Result(ReadSet<Common::Error>(row, "CompletionResult")) {
  if (const Por::Unit* response = FindSet(row, "Response"))
    Response = *response;
}

Dml::ViewSpec SelectActivity(const Common::Guid& activity) {
  return SelectActivities("ID", activity);
}

Dml::ViewSpec SelectRunsOfTask(const Common::Guid& task) {
  return SelectActivities(".Details.TaskId", task);
}

}  // namespace Host
