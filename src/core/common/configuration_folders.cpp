/*
 * Finds the configuration folders of the system and of the user, with environment variables taking
 * precedence over the defaults.
 */
#include "core/common/configuration_folders.h"

#include <array>
#include <cstdlib>

#include <pwd.h>
#include <unistd.h>

namespace Common {
namespace {

constexpr std::size_t AccountBufferSize = 16384;

std::string FolderFromEnvironment(const char* variable) {
  const char* value = std::getenv(variable);
  std::string folder = value ? value : "";
  // "/srv/conf//" becomes "/srv/conf", but a lone "/" stays. An unset variable and an empty one
  // both give an empty text.
  while (folder.size() > 1 && folder.ends_with('/'))
    folder.pop_back();
  return folder;
}

}  // namespace

std::string GetConfigurationFolder() {
  const std::string folder = FolderFromEnvironment("HALVANE_CONFIG_DIR");
  return folder.empty() ? "/etc/Halvane" : folder;
}

std::string GetHomeFolder() {
  if (std::string home = FolderFromEnvironment("HOME"); !home.empty())
    return home;
  std::array<char, AccountBufferSize> buffer;
  passwd account{};
  passwd* found = nullptr;
  getpwuid_r(geteuid(), &account, buffer.data(), buffer.size(), &found);
  // The folder's text lies in the local buffer, so it is copied into the result here. No account
  // entry gives an empty text.
  return found ? found->pw_dir : "";
}

std::string GetUserConfigurationFolder() {
  const std::string home = GetHomeFolder();
  return home.empty() ? home : home + "/.config/Halvane";
}

}  // namespace Common
