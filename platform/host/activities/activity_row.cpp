#include "platform/host/activities/activity_row.h"

#include <algorithm>

#include "enterprise/common/por/constraints.h"

namespace Host {
namespace {

constexpr std::u16string_view ActivityType = u"Tol::History::Plain::Activity";
constexpr std::uint32_t CompletedState = 5;

/// An unset field holds a placeholder, and that of an error would read as success.
const Por::Unit* FindSet(const Por::Unit& row, std::string_view path) {
  const Por::Unit* field = row.Find(path);
  return field && !field->IsNil() && !field->HasTrait(Por::TraitName::Nil) ? field : nullptr;
}

template <typename T>
std::optional<T> Read(const Por::Unit& row, std::string_view path) {
  const Por::Unit* field = FindSet(row, path);
  return field && field->Is<T>() ? std::optional(field->As<T>()) : std::nullopt;
}

std::optional<std::uint32_t> ReadPercent(const Por::Unit& row) {
  const auto total = Read<std::uint32_t>(row, "Progress.Total");
  const auto current = Read<std::uint32_t>(row, "Progress.Current");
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
    if (answer.Is<std::u16string>())
      question.Answers.push_back(answer.As<std::u16string>());
  }
  return question;
}

Dml::ViewSpec SelectActivities(std::string_view path, const Common::Guid& value) {
  Por::Unit pattern = Por::MakePattern(ActivityType);
  pattern[path].MatchTraitPattern(Por::MakeEqualValueConstraint(value));
  return Dml::MakeViewSpec(std::move(pattern));
}

}  // namespace

ActivityRow::ActivityRow(const Por::Unit& row)
  : Id(row.GetOr<Common::Guid>("ID")),
    Completed(Read<std::uint32_t>(row, "State") == CompletedState),
    StartTime(Read<std::int64_t>(row, "Period.StartTime").value_or(0)),
    Percent(ReadPercent(row)),
    Message(Read<std::u16string>(row, "Progress.Message").value_or(u"")),
    OpenQuestion(ReadQuestion(row)),
    Result(Read<Common::Error>(row, "CompletionResult")) {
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
