#include "base/common/configuration_folders.h"

#include <cstdlib>

#include <unistd.h>

#include "base/common/user_info.h"

namespace Common {
namespace {

std::string FolderFromEnvironment(const char* variable) {
  const char* value = std::getenv(variable);
  std::string folder = value ? value : "";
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
  const auto account = GetUserInfo(geteuid());
  return account ? account->Home : "";
}

std::string GetUserConfigurationFolder() {
  const std::string home = GetHomeFolder();
  return home.empty() ? home : home + "/.config/Halvane";
}

}  // namespace Common
