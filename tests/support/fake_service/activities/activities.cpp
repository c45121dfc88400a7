#include "tests/support/fake_service/activities/activities.h"

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>

#include "tests/support/fake_service/server/awaiting.h"

namespace Fake {

using Common::Error;
using Common::Guid;

namespace {

constexpr std::uint32_t StopAction = 1;
constexpr Common::ErrorCode NotFoundCode = 0x40011;

template <typename Method>
auto FirstArguments(FakeService& service, const Method& method) {
  auto calls = service.GetCalls(method);
  std::vector<std::tuple_element_t<0, typename decltype(calls)::value_type>> arguments;
  arguments.reserve(calls.size());
  for (auto& call : calls)
    arguments.push_back(std::move(std::get<0>(call)));
  return arguments;
}

}  // namespace

struct Activities::State {
  explicit State(DataModel model) : Model(std::move(model)) {}

  Activity Add(const Guid& task) {
    const std::lock_guard lock(Mutex);
    const Activity activity(Model, IdOf(All.size() + 1), task);
    All.emplace(activity.GetId(), activity);
    Added.notify_all();
    return activity;
  }

  Guid Start(const Guid& scriptKey, const Guid& task, const Por::SharedUnit& argument = {}) {
    Activity activity = Add(task);
    if (argument)
      activity.ShowArgument(*argument);
    FindScript(scriptKey)(activity);
    return activity.GetId();
  }

  Script FindScript(const Guid& key) {
    const std::lock_guard lock(Mutex);
    const auto found = Scripts.find(key);
    return found == Scripts.end() ? DefaultScript : found->second;
  }

  Activity Find(const Guid& id) {
    const std::lock_guard lock(Mutex);
    if (!All.contains(id))
      throw Error(NotFoundCode, "There is no such activity.");
    return All.at(id);
  }

  void Control(const Tol::ControlMessage& message) {
    Activity activity = Find(message.Subject);
    if (message.Operation.Action == StopAction)
      activity.FailUnlessEnded(Error(StoppedCode, "Canceled."));
    else if (message.Operation.Solution)
      activity.Answer(*message.Operation.Solution);
  }

  DataModel Model;
  std::mutex Mutex;
  std::condition_variable Added;
  std::map<Guid, Activity> All;
  std::map<Guid, Script> Scripts;
  Script DefaultScript = [](Activity& activity) { activity.Succeed(); };
};

Guid Activities::IdOf(std::size_t number) {
  Guid id{.Data1 = 0xAC000000};
  for (auto byte = id.Data4.rbegin(); byte != id.Data4.rend(); ++byte, number >>= 8)
    *byte = static_cast<std::uint8_t>(number);
  return id;
}

Activities::Activities(FakeService& service, DataModel model)
  : Service(service), Shared(std::make_shared<State>(model)) {
  service.Handle(Tol::MessageProcessor::Process,
                 [state = Shared](const Tol::CommandMessage& message, Guid& activity) {
                   activity = state->Start(message.Command, {}, message.Argument);
                 });
  service.Handle(Tol::MessageProcessor::Control,
                 [state = Shared](const Tol::ControlMessage& message) { state->Control(message); });
  service.Succeed(TaskManagement::TaskManager::Deploy);
  service.Handle(TaskManagement::TaskManager::RunNow,
                 [state = Shared](const Guid& task, bool) { state->Start(task, task); });

  model.Add(Por::Unit(Por::Composite{{"Current", true}, {"ProfileID", OwnerId}})
                .AddTrait(Por::TraitName::Is, u"Core::User"));
}

void Activities::OnEach(Script script) {
  const std::lock_guard lock(Shared->Mutex);
  Shared->DefaultScript = std::move(script);
}

void Activities::On(const Guid& commandOrTask, Script script) {
  const std::lock_guard lock(Shared->Mutex);
  Shared->Scripts[commandOrTask] = std::move(script);
}

void Activities::FailEach(Error result) {
  OnEach([result](Activity& activity) { activity.Fail(result); });
}

void Activities::NeverEnd() {
  OnEach([](Activity&) {});
}

Activity Activities::Add(const Guid& task) {
  return Shared->Add(task);
}

Activity Activities::AwaitFollowed(std::size_t number) const {
  {
    std::unique_lock lock(Shared->Mutex);
    Await(Shared->Added, lock, [&] { return Shared->All.size() >= number; });
  }
  const Activity activity = Shared->Find(IdOf(number));
  Shared->Model.AwaitOpenViews(1);
  return activity;
}

std::vector<Tol::CommandMessage> Activities::GetMessages() const {
  return FirstArguments(Service, Tol::MessageProcessor::Process);
}

std::vector<Tol::ControlMessage> Activities::GetControls() const {
  return FirstArguments(Service, Tol::MessageProcessor::Control);
}

std::vector<TaskManagement::Task> Activities::GetTasks() const {
  return FirstArguments(Service, TaskManagement::TaskManager::Deploy);
}

}  // namespace Fake
