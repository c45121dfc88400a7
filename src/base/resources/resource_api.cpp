/*
 * Finds a module's translated files by a language that the whole process shares. The language
 * comes from the environment when the shared state is first used, and SetLanguage can replace it
 * later. OpenModule only derives a folder, from which LoadFile builds the path that it reads.
 * Whoever uses the shared state holds its mutex, also while subscribers run.
 */
#include "base/resources/resource_api.h"

#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>
#include <vector>

namespace ResourceApi {
namespace {

/// "pt_BR" of "pt_BR.UTF-8@euro". Only letters and '_' are kept, since it becomes a folder name.
std::string LanguageOf(std::string_view locale) {
  constexpr std::string_view Allowed = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ_";
  // A locale without other characters is taken whole. "C.UTF-8" is cut to "C", which then counts
  // as no language.
  const std::string_view language = locale.substr(0, locale.find_first_not_of(Allowed));
  return std::string(language == "C" || language == "POSIX" ? "" : language);
}

std::string LanguageOfEnvironment() {
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    // The first variable that is not empty decides, even if it says "C": LANG is then not looked
    // at.
    if (const char* locale = std::getenv(variable); locale && *locale)
      return LanguageOf(locale);
  }
  return {};
}

struct State {
  /// Recursive, since subscribers load files.
  std::recursive_mutex Mutex;
  std::string Language = LanguageOfEnvironment();
  std::string Folder;
  std::vector<void (*)()> Subscribers;
};

State& GetState() {
  static State state;
  return state;
}

std::optional<std::string> ReadFile(const std::string& path) {
  const std::ifstream file(path, std::ios::binary);
  std::ostringstream content;
  // An empty file gives nullopt too, since inserting a buffer without characters sets failbit.
  if (!file || !(content << file.rdbuf()))
    return std::nullopt;
  return std::move(content).str();
}

}  // namespace

ModuleHandle OpenModule(std::string_view modulePath) {
  const std::size_t slash = modulePath.rfind('/');
  // Without a slash the folder stays empty, and LoadFile finds nothing unless SetLanguage gave a
  // folder.
  if (slash == modulePath.npos)
    return {};
  return {std::string(modulePath.substr(0, slash)) + "/resources"};
}

std::optional<std::string> LoadFile(const ModuleHandle& module, std::string_view name) {
  State& state = GetState();
  const std::lock_guard lock(state.Mutex);
  const std::string& folder = state.Folder.empty() ? module.Folder : state.Folder;
  if (folder.empty() || state.Language.empty())
    return std::nullopt;

  for (const auto& language :
       {state.Language, state.Language.substr(0, state.Language.find('_'))}) {
    if (auto content = ReadFile(folder + '/' + language + '/' + std::string(name)))
      return content;
  }
  return std::nullopt;
}

void SubscribeLanguageEvents(void (*callback)()) {
  State& state = GetState();
  const std::lock_guard lock(state.Mutex);
  state.Subscribers.push_back(callback);
  // Still under the lock, so no other thread can change the language between the registration and
  // this first call.
  callback();
}

void SetLanguage(std::string_view locale, std::string_view folder) {
  State& state = GetState();
  const std::lock_guard lock(state.Mutex);
  state.Language = LanguageOf(locale);
  state.Folder = folder;
  for (const auto callback : state.Subscribers)
    callback();
}

}  // namespace ResourceApi
