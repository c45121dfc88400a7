#pragma once

#include <string>

#include "requests/binding/request.h"
#include "types/task.h"

// The tasks that carry a change of the secure zone to a machine. Each gets a new ID, so that two
// built from one request differ only in it. The texts follow the current language.

namespace CommandLine {

inline constexpr std::string_view HszTaskCategory = "Halvcmd hsz task";

/// The task that runs `request`, as the given user.
TaskManagement::Task MakeHszTask(std::u16string user, std::u16string password, std::u16string name,
                                 std::string category, std::u16string description,
                                 const Binding::Request& request);

TaskManagement::Task MakeCreateHszTask(const Binding::Request& request);
TaskManagement::Task MakeDeleteHszTask(const Binding::Request& request);
TaskManagement::Task MakeResizeHszTask(const Binding::Request& request);
TaskManagement::Task MakeIncreaseHszTask(const Binding::Request& request);
TaskManagement::Task MakeDecreaseHszTask(const Binding::Request& request);

}  // namespace CommandLine
