#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <json/value.h>

#include "tests/support/fake_service/activities/activity.h"
#include "tools/sample_service/sample_commands.h"
#include "tools/sample_service/sample_work.h"

namespace Sample {

/// Three backup plans, one of them disabled, with a task each, and one task of its own. Plans are
/// enabled, disabled, deleted, exported and imported; tasks run, stop and are deleted, and their
/// rows tell it. Safe on any thread; `jobs` is only used once the service serves.
class Plans {
public:
  Plans(Fake::FakeService& service, Fake::DataModel model, MessageHandlers& commands, Work& jobs);

  /// Stops and deletes the tasks; another task is refused.
  void ServeTasks();
  /// Runs the task, unless it is none of these: then it gives false.
  bool RunTask(const Common::Guid& id);

private:
  struct Plan {
    Common::Guid Id;
    std::u16string Name;
    /// What its file tells besides its id, name and state: what it backs up, where, and when.
    Json::Value Settings;
    bool Enabled = true;
    std::uint32_t Status = 0;
    std::int64_t LastStart = 0;
    Fake::DataModel::RowId Row = 0;
    Fake::DataModel::RowId ProtectionRow = 0;
  };
  struct Task {
    Common::Guid Id;
    std::u16string Name;
    Common::Guid Plan;
    std::uint32_t State = 1;
    std::uint32_t LastResult = 1;
    std::int64_t LastRun = 0;
    std::int64_t LastFinish = 0;
    Fake::DataModel::RowId Row = 0;
    std::optional<Fake::Activity> Run;
  };

  void AddPlan(Plan plan);
  void AddTask(Task task);
  void ShowPlan(const Plan& plan);
  void ShowTask(const Task& task);
  /// The plan's file, as a managed machine gives it.
  static std::string WriteFile(const Plan& plan);
  Ipc::RestResponse Export(const Fake::RestCall& call);
  Fake::Activity Toggle(const Por::Unit& argument);
  Fake::Activity Delete(const Por::Unit& argument);
  Ipc::RestResponse Import(const Fake::RestCall& call);
  void StopTask(const Common::Guid& id);
  void DeleteTask(const Common::Guid& id);
  void Finish(const Common::Guid& id, std::uint32_t result);
  Task& FindTask(const Common::Guid& id);

  Fake::FakeService& Service;
  Fake::DataModel Model;
  Work& Jobs;
  std::mutex Mutex;
  std::map<Common::Guid, Plan> All;
  std::map<Common::Guid, Task> Tasks;
};

}  // namespace Sample
