#include "files/registry/registry.h"

#include <cstdlib>

#include <unistd.h>

#include "base/common/configuration_folders.h"
#include "base/common/user_info.h"
#include "files/file/native_name.h"
#include "files/registry/mem_item.h"
#include "files/registry/node.h"
#include "files/registry/registry_error.h"
#include "messages/registry.h"

namespace Common {

using namespace Registry;

namespace {

std::string FindHomeFolder() {
  if (const auto account = GetUserInfo(getuid()))
    return account->Home;
  const char* const home = std::getenv("HOME");
  return home ? home : "";
}

TreeNode BuildMachineTree(const std::u16string& base, const std::u16string& maker) {
  const TreeNode policies{.Name = u"Policies", .Children = {{maker, DirSpec{base + u"/Policies"}}}};
  const TreeNode software{.Name = u"Software", .Children = {{maker, DirSpec{base}}, policies}};
  return {.Name = u"HKEY_LOCAL_MACHINE", .Children = {software}};
}

TreeNode BuildMountTree(RegistryHive hive, const RegistryFolders& folders) {
  const std::u16string maker = Messages::GetText(Msg::RegistryMakerName);
  const std::u16string& base = folders.Machine;
  switch (hive) {
    case RegistryHive::LocalMachine:
      return BuildMachineTree(base, maker);
    case RegistryHive::ClassesRoot:
      return {u"HKEY_CLASSES_ROOT", DirSpec{base + u"/ClassesRoot"}};
    case RegistryHive::Users:
      return {u"HKEY_USERS", DirSpec{base + u"/Users"}};
    case RegistryHive::CurrentUser:
      return {u"HKEY_CURRENT_USER",
              DirSpec{.Path = folders.Home.empty() ? base : folders.Home + u"/." + maker,
                      .Prefix = u".hkcu_"}};
  }
  throw MakeError(Code::InvalidInitializer);
}

}  // namespace

RegistryFolders RegistryFolders::OfThisProcess() {
  return {.Machine = FromNativeName(GetConfigurationFolder()),
          .Home = FromNativeName(FindHomeFolder())};
}

RegKey CreateRegistry(RegistryHive hive, const RegistryFolders& folders) {
  const TreeNode tree = BuildMountTree(hive, folders);
  return RegKey(std::make_shared<Node>(tree.Name, nullptr, OpenTreeNode(tree)));
}

RegKey OpenRegistryKey(RegistryHive hive, std::u16string_view path) {
  return CreateRegistry(hive).OpenSubkey(path);
}

RegValueData ReadRegValue(const RegKey& key, std::u16string_view name) {
  return key.OpenValue(name).GetValue();
}

RegValueData Registry::ReadValueVariant(RegistryHive hive, std::u16string_view path,
                                        std::u16string_view name) {
  return ReadRegValue(OpenRegistryKey(hive, path), name);
}

std::u16string RegistryReadValue(RegistryHive hive, std::u16string_view path,
                                 std::u16string_view name) {
  const RegValueData data = ReadValueVariant(hive, path, name);
  if (const auto* text = std::get_if<TString>(&data))
    return *text;
  throw MakeError(Code::TypeMismatch);
}

}  // namespace Common
