#include "command_shared/sal/hsz_task.h"

#include "base/common/guid.h"
#include "base/common/messages.h"
#include "messages/hsz_options.h"
#include "remoting/script/request_script.h"

namespace CommandLine {
namespace {

TaskManagement::Task MakeTask(Common::MessageId name, Common::MessageId description,
                              const Binding::Request& request) {
  return MakeHszTask({}, {}, Messages::GetText(name), std::string(HszTaskCategory),
                     Messages::GetText(description), request);
}

}  // namespace

TaskManagement::Task MakeHszTask(std::u16string user, std::u16string password, std::u16string name,
                                 std::string category, std::u16string description,
                                 const Binding::Request& request) {
  TaskManagement::Task task{
      .ID = Common::CreateGuid(),
      .Name = std::move(name),
      .Category = std::move(category),
      .Description = std::move(description),
      .StartAs = {.UserName = std::move(user), .Password = std::move(password)},
      .Script = Binding::MakeRequestScript(request)};
  return task;
}

TaskManagement::Task MakeCreateHszTask(const Binding::Request& request) {
  return MakeTask(Msg::HszCreateTaskName, Msg::HszCreateTaskDescription, request);
}

TaskManagement::Task MakeDeleteHszTask(const Binding::Request& request) {
  return MakeTask(Msg::HszDeleteTaskName, Msg::HszDeleteTaskDescription, request);
}

TaskManagement::Task MakeResizeHszTask(const Binding::Request& request) {
  return MakeTask(Msg::HszResizeTaskName, Msg::HszResizeTaskDescription, request);
}

TaskManagement::Task MakeIncreaseHszTask(const Binding::Request& request) {
  return MakeTask(Msg::HszIncreaseTaskName, Msg::HszIncreaseTaskDescription, request);
}

TaskManagement::Task MakeDecreaseHszTask(const Binding::Request& request) {
  return MakeTask(Msg::HszDecreaseTaskName, Msg::HszDecreaseTaskDescription, request);
}

}  // namespace CommandLine
