#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "files/registry/registry.h"
#include "tests/support/errors.h"
#include "tests/support/temporary_folder.h"

namespace Common {

/// The machine's folder is "etc" in a temporary folder, and the home is "home".
class RegistryFixture : public testing::Test {
protected:
  RegKey Open(RegistryHive hive) const {
    return CreateRegistry(hive, {Widen(Folder / "etc"), Widen(Folder / "home")});
  }

  /// The key whose subkeys are the files in "etc", in a new instance.
  RegKey OpenBase() const {
    return Open(RegistryHive::LocalMachine).OpenSubkey(u"Software\\Halvane");
  }

  /// The key of "etc/Agent.config", in a new instance.
  RegKey OpenAgent() const { return OpenBase().CreateSubkey(u"Agent"); }

  static void Set(const RegKey& key, std::u16string_view name, Tdword number) {
    key.CreateValue(name).SetValue(number);
  }

  template <typename Iterator>
  static std::string Names(Iterator entry) {
    std::string names;
    for (; entry.IsValid(); entry.Next())
      names += Utf16ToUtf8(entry.Get().value().GetName()) + ' ';
    return names;
  }

  /// The numbers below a key, as "a=1 sub{b=2 } ".
  static std::string Dump(const RegKey& key) {
    std::string text;
    for (auto entry = key.CreateValueIterator(); entry.IsValid(); entry.Next()) {
      const RegValue value = entry.Get().value();
      text += Utf16ToUtf8(value.GetName()) + '=' +
              std::to_string(std::get<Tdword>(value.GetValue())) + ' ';
    }
    for (auto entry = key.CreateKeyIterator(); entry.IsValid(); entry.Next()) {
      const RegKey subkey = entry.Get().value();
      text += Utf16ToUtf8(subkey.GetName()) + '{' + Dump(subkey) + "} ";
    }
    return text;
  }

  Testing::TemporaryFolder Folder;
};

}  // namespace Common
