#include "tests/support/fake_service/activities/activity.h"

#include <ctime>
#include <mutex>

#include "data/por/array_utils.h"
#include "data/por/masked_copy.h"

namespace Fake {
namespace {

constexpr std::uint32_t Running = 1;
constexpr std::uint32_t Waiting = 3;
constexpr std::uint32_t Completed = 5;

std::int64_t Now() {
  return std::time(nullptr);
}

void Complete(Por::Unit& row, const Common::Error& result) {
  row.DeleteProperty("Question");
  row.Set("State", Completed);
  row.Set("Period.FinishTime", Now());
  row.Set("CompletionResult", result);
}

}  // namespace

struct Activity::State {
  explicit State(DataModel model) : Model(std::move(model)) {}

  std::mutex Mutex;
  DataModel Model;
  DataModel::RowId RowId = 0;
  Por::Unit Row;
  AnswerHandler OnAnswer;
};

Activity::Activity(DataModel model, const Common::Guid& id, const Common::Guid& task)
  : Id(id), Shared(std::make_shared<State>(std::move(model))) {
  Por::Unit& row = Shared->Row;
  row = Por::Composite{{"ID", id}, {"State", Running}};
  row.AddTrait(Por::TraitName::Is, u"Tol::History::Plain::Activity");
  row.Set("Period.StartTime", Now());
  row.Set("Details.Specific", u"Business");
  if (!task.IsNull())
    row.Set("Details.TaskId", task);
  Shared->RowId = Shared->Model.Add(row);
}

bool Activity::IsCompleted() const {
  const std::lock_guard lock(Shared->Mutex);
  return Shared->Row.GetOr<std::uint32_t>("State") == Completed;
}

void Activity::Progress(std::uint32_t percent, const std::u16string& message) {
  Change([&](Por::Unit& row) {
    row.Set("Progress",
            Por::Composite{
                {"Total", 100u}, {"Current", percent}, {"Message", message}, {"Timestamp", Now()}});
  });
}

void Activity::Ask(const std::u16string& text, const std::vector<std::u16string>& answers,
                   AnswerHandler onAnswer) {
  Change([&](Por::Unit& row) {
    Shared->OnAnswer = std::move(onAnswer);
    row.Set("State", Waiting);
    row.Set("Question", Por::Composite{{"ID", Common::CreateGuid()},
                                       {"Text", text},
                                       {"Answers", Por::MakeArray(answers)}});
  });
}

void Activity::Succeed() {
  Change([](Por::Unit& row) { Complete(row, {}); });
}

void Activity::Succeed(Por::Unit response) {
  Change([&](Por::Unit& row) {
    row.Set("Response", std::move(response));
    Complete(row, {});
  });
}

void Activity::SucceedUnlessEnded(Por::Unit response) {
  Change([&](Por::Unit& row) {
    if (row.GetOr<std::uint32_t>("State") == Completed)
      return;
    row.Set("Response", std::move(response));
    Complete(row, {});
  });
}

void Activity::Fail(const Common::Error& result) {
  Change([&](Por::Unit& row) { Complete(row, result); });
}

void Activity::Fail(Common::ErrorCode code) {
  Fail(Common::Error(code));
}

void Activity::FailUnlessEnded(const Common::Error& result) {
  Change([&](Por::Unit& row) {
    if (row.GetOr<std::uint32_t>("State") != Completed)
      Complete(row, result);
  });
}

void Activity::ShowArgument(const Por::Unit& argument) {
  Change([&](Por::Unit& row) { row.Set("Details.Argument", Por::Util::MaskedCopy(argument)); });
}

void Activity::Change(const std::function<void(Por::Unit&)>& change) {
  const std::lock_guard lock(Shared->Mutex);
  change(Shared->Row);
  Shared->Model.Change(Shared->RowId, Shared->Row);
}

void Activity::Remove() {
  Shared->Model.Remove(Shared->RowId);
}

void Activity::Answer(const Por::Unit& solution) {
  std::optional<AnswerHandler> next;
  Change([&](Por::Unit& row) {
    if (row.GetOptional<Common::Guid>("Question.ID") != solution.Get<Common::Guid>("QuestionID"))
      return;
    row.DeleteProperty("Question");
    row.Set("State", Running);
    next = std::move(Shared->OnAnswer);
  });
  if (next && *next)
    (*next)(*this, solution.Get<std::u16string>("Answer"));
  else if (next)
    Succeed();
}

}  // namespace Fake
