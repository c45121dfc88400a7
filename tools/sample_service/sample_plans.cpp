/*
 * Keeps backup plans and their tasks in two maps behind one mutex and mirrors the entries as rows
 * of the data model. The constructor fills the maps and then registers the handlers that toggle,
 * delete, import and export plans; ServeTasks adds those that stop and delete tasks. A change goes
 * to the map entry first and reaches its row through ShowPlan or ShowTask, so code that edits an
 * entry has to call them under the same lock. A run goes from RunTask through a job of Work back
 * to Finish, which looks the task up again by its id.
 */
#include "tools/sample_service/sample_plans.h"

#include <ctime>

#include <json/json.h>

#include "base/common/text_conversion.h"
#include "interfaces/task.h"
#include "tools/sample_service/sample_names.h"

namespace Sample {
namespace {

using Por::Composite;
using Por::Unit;
using Text = std::u16string;

constexpr Common::Guid ToggleCommand = Common::MakeGuid("A902AEC8-2DCD-11E0-8B92-FD70DFD72085");
constexpr Common::Guid DeleteCommand = Common::MakeGuid("C006D24E-E6ED-494A-9789-237CD3A814E7");

constexpr std::string_view PlanPath = "/api/mms/backup/plans/";
constexpr std::string_view ImportPath = "/api/hms/backup/plan_operations/import";

constexpr std::int64_t Hour = 60 * 60;
constexpr std::int64_t Day = 24 * Hour;

// The flags of a task's state and of its last result, as the task manager tells them.
constexpr std::uint32_t Idle = 1;
constexpr std::uint32_t Running = 4;
// These four go into LastResult, while Idle and Running go into State, so a 1 means something else
// in each field. The defaults of Task in the header are a literal 1 for both, which Idle and
// NotRunYet have to match.
constexpr std::uint32_t NotRunYet = 1;
constexpr std::uint32_t Succeeded = 2;
constexpr std::uint32_t SucceededWithWarnings = 4;
constexpr std::uint32_t Stopped = 16;

// The statuses of a plan: idle with success, idle with warnings, and running.
constexpr std::uint32_t PlanIdle = 0;
constexpr std::uint32_t PlanWarning = 20;
constexpr std::uint32_t PlanRunning = 50;

constexpr std::uint32_t HttpOk = 200;
constexpr std::uint32_t HttpBadRequest = 400;
constexpr std::uint32_t HttpNotFound = 404;
constexpr std::uint32_t HttpConflict = 409;

constexpr Common::ErrorCode NotFoundCode = 0x40011;
constexpr Common::ErrorCode RefusedCode = 0x40013;

// The entries below are positional, so a new field needs its value at the same place in each of
// them. DaysAgo counts back from the moment the constructor runs, which keeps the times shown
// recent.
constexpr struct {
  Common::Guid Id;
  const char16_t* Name;
  const char* Source;
  const char* Vault;
  const char* Schedule;
  bool Enabled;
  std::uint32_t Status;
  int DaysAgo;
  Common::Guid Task;
} StartingPlans[] = {
    {Common::MakeGuid("3F2A7C10-8B4E-4D21-9A6F-1C0B5E7D9A01"), u"Nightly documents", "/home",
     "/srv/backups", "daily at 23:00", true, PlanIdle, 1,
     Common::MakeGuid("6B1D4E20-2C7F-4A93-8E15-7F3A9C2D4B11")},
    {Common::MakeGuid("3F2A7C10-8B4E-4D21-9A6F-1C0B5E7D9A02"), u"Weekly system", "/",
     "/srv/backups", "weekly on Sunday at 02:00", true, PlanWarning, 4,
     Common::MakeGuid("6B1D4E20-2C7F-4A93-8E15-7F3A9C2D4B12")},
    {Common::MakeGuid("3F2A7C10-8B4E-4D21-9A6F-1C0B5E7D9A03"), u"Website to offsite", "/var/www",
     "/mnt/offsite", "daily at 03:00", false, PlanIdle, 7,
     Common::MakeGuid("6B1D4E20-2C7F-4A93-8E15-7F3A9C2D4B13")},
};

// The fields of a plan's file that the service keeps apart.
constexpr const char* IdField = "id";
constexpr const char* NameField = "name";
constexpr const char* EnabledField = "enabled";
// Unlike the three fields above, the schedule stays inside a plan's Settings; Import only checks
// that it is a text or null.
constexpr const char* ScheduleField = "schedule";

/// A task of its own, which no plan made.
constexpr Common::Guid CleanupTask = Common::MakeGuid("6B1D4E20-2C7F-4A93-8E15-7F3A9C2D4B21");

Ipc::RestResponse Answer(std::uint32_t status, const std::string& body) {
  return {.Status = status, .Body = Ipc::Bytes(body.begin(), body.end())};
}

// The argument has to be the bare GUID, not a composite that holds one. Another kind of value is
// answered with NotFoundCode, as an unknown plan is.
Common::Guid ReadGuid(const Por::Unit& argument) {
  if (const auto* id = argument.AsIf<Common::Guid>())
    return *id;
  throw Common::Error(NotFoundCode, u"The request names no plan.");
}

}  // namespace

// The handlers capture `this`, so the object has to live as long as the service may call them. No
// lock is taken while the starting entries are added, because the handlers that could reach them
// are registered afterwards.
Plans::Plans(Fake::FakeService& service, Fake::DataModel model, MessageHandlers& commands,
             Work& jobs)
  : Service(service), Model(std::move(model)), Jobs(jobs) {
  const std::int64_t now = std::time(nullptr);
  for (const auto& start : StartingPlans) {
    Json::Value settings;
    settings["source"] = start.Source;
    settings["vault"] = start.Vault;
    settings[ScheduleField] = start.Schedule;
    AddPlan({.Id = start.Id,
             .Name = start.Name,
             .Settings = std::move(settings),
             .Enabled = start.Enabled,
             .Status = start.Status,
             .LastStart = now - start.DaysAgo * Day});
    // The task's last run starts with its plan and lasts a quarter of an hour. For "Weekly
    // system", four days back, LastRun is now - 345600 and LastFinish is 900 seconds later; its
    // status PlanWarning becomes the result SucceededWithWarnings.
    AddTask({.Id = start.Task,
             .Name = start.Name,
             .Plan = start.Id,
             .LastResult = start.Status == PlanWarning ? SucceededWithWarnings : Succeeded,
             .LastRun = now - start.DaysAgo * Day,
             .LastFinish = now - start.DaysAgo * Day + Hour / 4});
  }
  AddTask({.Id = CleanupTask, .Name = u"Clean up the offsite vault", .LastResult = NotRunYet});

  commands.On(ToggleCommand, [this](const Por::Unit& argument) { return Toggle(argument); });
  commands.On(DeleteCommand, [this](const Por::Unit& argument) { return Delete(argument); });
  service.HandleRest(std::string(ImportPath),
                     [this](Fake::RestCall& call) { return Import(call); });
  service.HandleRestBelow(std::string(PlanPath),
                          [this](Fake::RestCall& call) { return Export(call); });
}

// Both rows begin as a placeholder 0, only to obtain their ids, and ShowPlan then gives them their
// content. It has to come before the emplace, which moves `plan` away. Once the handlers are
// registered, the caller must hold Mutex.
void Plans::AddPlan(Plan plan) {
  plan.Row = Model.Add(Unit(0u));
  plan.ProtectionRow = Model.Add(Unit(0u));
  ShowPlan(plan);
  All.emplace(plan.Id, std::move(plan));
}

void Plans::AddTask(Task task) {
  task.Row = Model.Add(Unit(0u));
  ShowTask(task);
  Tasks.emplace(task.Id, std::move(task));
}

// Builds both rows anew from the entry, so one call covers a change to whichever fields of the
// plan.
void Plans::ShowPlan(const Plan& plan) {
  Model.Change(
      plan.Row,
      Unit(Composite{{"ID", plan.Id},
                     {"Name", plan.Name},
                     {"Enabled", plan.Enabled ? 1u : 0u},
                     {"Options",
                      Composite{{"CommonParameters",
                                 Composite{{"Account", Composite{{"UserName", OwnerName}}}}}}}})
          .AddTrait("Is", u"Gtob::Dto::ProtectionPlan"));
  Composite protection{{"PlanID", plan.Id},
                       {"Status", plan.Status},
                       {"LastStartTime", plan.LastStart},
                       {"Owner", OwnerName}};
  // A plan that has never run, as one just imported, runs first within a day from now.
  const std::int64_t since = plan.LastStart != 0 ? plan.LastStart : std::time(nullptr);
  // The row of a disabled plan has no NextStartTime at all, rather than a zero.
  if (plan.Enabled)
    protection.Set("NextStartTime", Composite{{"Time", since + Day}});
  Model.Change(plan.ProtectionRow,
               Unit(std::move(protection)).AddTrait("Is", u"Gtob::Dto::Protection"));
}

void Plans::ShowTask(const Task& task) {
  Model.Change(
      task.Row,
      Unit(Composite{{"TaskObject",
                      Composite{{"ID", task.Id}, {"Name", task.Name}, {"CreatorID", task.Plan}}},
                     {"Statistics", Composite{{"LastRunTime", task.LastRun},
                                              {"LastFinishTime", task.LastFinish},
                                              {"State", task.State},
                                              {"LastResult", task.LastResult},
                                              {"Owner", Composite{{"Name", OwnerName}}}}}})
          .AddTrait("Is", u"TaskManagement::DeployedTask"));
}

// What a managed machine gives for a plan is its configuration as JSON, as it is now.
std::string Plans::WriteFile(const Plan& plan) {
  // The copy of the settings brings the schedule and whatever else an imported file held; the
  // three fields that are kept apart are then written over it.
  Json::Value file = plan.Settings;
  file[IdField] = Common::GuidToString(plan.Id);
  file[NameField] = Common::Utf16ToUtf8(plan.Name);
  file[EnabledField] = plan.Enabled;
  return Json::writeString(Json::StreamWriterBuilder(), file);
}

Ipc::RestResponse Plans::Export(const Fake::RestCall& call) {
  const std::string_view id = std::string_view(call.Message.Request.Path).substr(PlanPath.size());
  // A text that is no GUID gives an empty optional, which leads to All.end() below and so to the
  // same 404 as an unknown id.
  const std::optional<Common::Guid> planId =
      Common::IsGuidText(id) ? Common::GuidFromString(id) : std::nullopt;
  const std::lock_guard lock(Mutex);
  const auto plan = planId ? All.find(*planId) : All.end();
  if (plan == All.end())
    return Answer(HttpNotFound, "There is no backup plan with this ID.");
  return Answer(HttpOk, WriteFile(plan->second));
}

Fake::Activity Plans::Toggle(const Por::Unit& argument) {
  const Common::Guid id = ReadGuid(argument);
  const std::lock_guard lock(Mutex);
  const auto plan = All.find(id);
  if (plan == All.end())
    throw Common::Error(NotFoundCode, u"There is no backup plan with this ID.");
  plan->second.Enabled = !plan->second.Enabled;
  ShowPlan(plan->second);
  return Jobs.Acknowledge();
}

Fake::Activity Plans::Delete(const Por::Unit& argument) {
  const Common::Guid id = ReadGuid(argument);
  const std::lock_guard lock(Mutex);
  const auto plan = All.find(id);
  if (plan == All.end())
    throw Common::Error(NotFoundCode, u"There is no backup plan with this ID.");
  Model.Remove(plan->second.Row);
  Model.Remove(plan->second.ProtectionRow);
  All.erase(plan);
  // Compares with the local `id`, since the iterator `plan` is invalid after the erase. The
  // predicate removes the row as well, because the row's id is lost with the entry.
  std::erase_if(Tasks, [&](const auto& entry) {
    if (entry.second.Plan != id)
      return false;
    Model.Remove(entry.second.Row);
    return true;
  });
  return Jobs.Acknowledge();
}

// Parses and checks the file without the lock, then compares the names and adds the plan under one
// lock, so that two imports of the same name at once cannot both succeed. A refusal leaves the
// maps and rows as they were.
Ipc::RestResponse Plans::Import(const Fake::RestCall& call) {
  if (!call.Message.File)
    return Answer(HttpBadRequest, "The request holds no plan.");
  const std::string content(call.Message.File->Content.begin(), call.Message.File->Content.end());
  Json::Value file;
  std::string problem;
  const std::unique_ptr<Json::CharReader> reader(Json::CharReaderBuilder().newCharReader());
  // isObject is tested before the members are looked up, because JsonCpp does not allow that on a
  // value such as an array or a number. A missing name reads as null, which isString refuses.
  if (!reader->parse(content.data(), content.data() + content.size(), &file, &problem) ||
      !file.isObject() || !file[NameField].isString() || file[NameField].asString().empty())
    return Answer(HttpBadRequest, "The file holds no backup plan.");

  // The lookup adds a null member if the file has no "enabled"; the removal below takes it out
  // again. Null counts as enabled, so a file with nothing but a name gives an enabled plan.
  const Json::Value& enabled = file[EnabledField];
  if (!enabled.isNull() && !enabled.isBool())
    return Answer(HttpBadRequest, "The plan's \"enabled\" is neither true nor false.");
  // Unlike operator[], get adds no member, so a file without a schedule is exported without one
  // too.
  if (const Json::Value schedule = file.get(ScheduleField, {});
      !schedule.isNull() && !schedule.isString())
    return Answer(HttpBadRequest, "The plan's \"schedule\" is no text.");
  const Text name = Common::Utf8ToUtf16(file[NameField].asString());
  const std::lock_guard lock(Mutex);
  for (const auto& [id, plan] : All) {
    if (plan.Name == name)
      return Answer(HttpConflict, "A backup plan of this name exists already.");
  }
  // An imported plan is a new one, with an id of its own, enabled or not as its file says; the
  // rest of the file is its settings, which its export gives back.
  Plan plan{
      .Id = Common::CreateGuid(), .Name = name, .Enabled = enabled.isNull() || enabled.asBool()};
  // This has to wait until the plan is initialised, as `enabled` refers into `file`.
  for (const char* field : {IdField, NameField, EnabledField})
    file.removeMember(field);
  plan.Settings = std::move(file);
  const Common::Guid id = plan.Id;
  AddPlan(std::move(plan));
  // The defaults of Task make the new row idle and not run yet.
  AddTask({.Id = Common::CreateGuid(), .Name = name, .Plan = id});
  return Answer(HttpOk, "{\"id\":\"" + Common::GuidToString(id) + "\"}");
}

void Plans::ServeTasks() {
  using namespace TaskManagement::TaskManager;
  Service.Handle(Stop, [this](const Common::Guid& id, bool) { StopTask(id); });
  Service.Handle(Remove, [this](const Common::Guid& id) { DeleteTask(id); });
}

// The caller must hold Mutex. The reference outlasts changes to other tasks, as std::map does not
// move its entries, but not the erasure of this one.
Plans::Task& Plans::FindTask(const Common::Guid& id) {
  const auto task = Tasks.find(id);
  if (task == Tasks.end())
    throw Common::Error(NotFoundCode, u"There is no task with this ID.");
  return task->second;
}

bool Plans::RunTask(const Common::Guid& id) {
  const std::lock_guard lock(Mutex);
  if (!Tasks.contains(id))
    return false;
  Task& task = Tasks.at(id);
  // A task that runs already runs once more when it ends, as far as anyone can see here.
  if (task.State == Running)
    return true;
  task.State = Running;
  task.LastRun = std::time(nullptr);
  ShowTask(task);
  // The cleanup task names no plan and skips this. For the others LastStart moves along, and
  // ShowPlan derives the next start from it: a day after this run.
  if (const auto plan = All.find(task.Plan); plan != All.end()) {
    plan->second.Status = PlanRunning;
    plan->second.LastStart = task.LastRun;
    ShowPlan(plan->second);
  }
  // The job captures the id by value rather than the task, because Delete can erase the entry
  // before the job ends. Finish locks Mutex, which is held here and is not recursive, so the job
  // must not run inside Start. Holding the lock across Start also means that Run is stored before
  // a Finish on another thread can reset it.
  task.Run = Jobs.Start({.Name = task.Name, .Task = id}, [this, id] {
    Finish(id, Succeeded);
    return Por::Unit(Composite{});
  });
  return true;
}

// An unknown id throws, whereas a task that is not running is left as it is, without an error.
void Plans::StopTask(const Common::Guid& id) {
  const std::lock_guard lock(Mutex);
  Task& task = FindTask(id);
  if (task.State != Running || !task.Run)
    return;
  task.Run->Fail(Common::Error(Fake::Activities::StoppedCode, u"The task was stopped."));
  task.Run.reset();
  task.State = Idle;
  task.LastResult = Stopped;
  task.LastFinish = std::time(nullptr);
  ShowTask(task);
  if (const auto plan = All.find(task.Plan); plan != All.end()) {
    // The plan shows a stopped run as a warning; only the task's own row says Stopped.
    plan->second.Status = PlanWarning;
    ShowPlan(plan->second);
  }
}

void Plans::DeleteTask(const Common::Guid& id) {
  const std::lock_guard lock(Mutex);
  Task& task = FindTask(id);
  // Applies while the plan exists. A task without a plan can go as soon as it is idle.
  if (!task.Plan.IsNull() && All.contains(task.Plan))
    throw Common::Error(RefusedCode,
                        u"A task of a backup plan goes with its plan: delete the plan instead.");
  if (task.State == Running)
    throw Common::Error(RefusedCode, u"The task is running: stop it first.");
  Model.Remove(task.Row);
  Tasks.erase(id);
}

// Runs from the job's callback and takes the lock itself. A task that was deleted in the meantime
// is no error: there is no row left to update.
void Plans::Finish(const Common::Guid& id, std::uint32_t result) {
  const std::lock_guard lock(Mutex);
  const auto task = Tasks.find(id);
  if (task == Tasks.end())
    return;
  task->second.Run.reset();
  task->second.State = Idle;
  task->second.LastResult = result;
  task->second.LastFinish = std::time(nullptr);
  ShowTask(task->second);
  if (const auto plan = All.find(task->second.Plan); plan != All.end()) {
    // PlanIdle is the status of success, which fits the one result that RunTask passes. A caller
    // with another result would need the status chosen by it.
    plan->second.Status = PlanIdle;
    ShowPlan(plan->second);
  }
}

}  // namespace Sample
