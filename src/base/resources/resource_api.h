#pragma once

#include <optional>
#include <string>
#include <string_view>

// A module's translated files, kept beside it as resources/<language>/<name>.

namespace ResourceApi {

struct ModuleHandle {
  std::string Folder;
};

/// The resources of the module that was loaded from `modulePath`.
ModuleHandle OpenModule(std::string_view modulePath);

/// The file for the current language: that of "pt_BR" if there is one, else that of "pt".
std::optional<std::string> LoadFile(const ModuleHandle& module, std::string_view name);

/// Calls `callback` now and after each change of language, until the process ends.
void SubscribeLanguageEvents(void (*callback)());

/// Replaces the language that LC_ALL, LC_MESSAGES or LANG gave. `locale` is written as they are.
/// With a `folder`, every module's resources are looked for there.
void SetLanguage(std::string_view locale, std::string_view folder = {});

}  // namespace ResourceApi
