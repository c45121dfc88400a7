#include <filesystem>

#include "base/common/user_info.h"
#include "files/xml/format.h"
#include "tests/files/registry/registry_fixture.h"
#include "tests/support/scoped_variable.h"

namespace Common {
namespace {

using namespace std::literals;
using std::filesystem::exists;
using RegistryKeys = RegistryFixture;

TEST_F(RegistryKeys, LieInTheFilesOfTheirHive) {
  const RegKey machine = Open(RegistryHive::LocalMachine);
  EXPECT_EQ(machine.GetName(), u"HKEY_LOCAL_MACHINE");
  EXPECT_FALSE(exists(Folder / "etc"));

  machine.CreateSubkey(u"Software\\Halvane\\A");
  machine.CreateSubkey(u"software\\policies\\halvane\\B");
  Open(RegistryHive::ClassesRoot).CreateSubkey(u"C");
  Open(RegistryHive::Users).CreateSubkey(u"D");
  Open(RegistryHive::CurrentUser).CreateSubkey(u"E");
  CreateRegistry(RegistryHive::CurrentUser, {Widen(Folder / "etc"), u""}).CreateSubkey(u"F");

  for (const char* file :
       {"etc/A.config", "etc/Policies/B.config", "etc/ClassesRoot/C.config", "etc/Users/D.config",
        "home/.Halvane/.hkcu_E.config", "etc/.hkcu_F.config"})
    EXPECT_TRUE(exists(Folder / file)) << file;
  EXPECT_EQ(Names(Open(RegistryHive::CurrentUser).CreateKeyIterator()), "E ");
  EXPECT_EQ(Names(machine.OpenSubkey(u"Software").CreateKeyIterator()), "Halvane Policies ");
  EXPECT_EQ(Dump(OpenBase().OpenSubkey(u"Policies")), "");
  EXPECT_ERROR(0xBE0061, Open(RegistryHive{0xFFFFFFFF80000002}));
}

TEST_F(RegistryKeys, AreWrittenSortedWhenTheLastHandleGoes) {
  {
    const RegValue value = OpenAgent().CreateSubkey(u"z\\y\\").CreateValue(u"lines");
    value.SetValue(TMultiString{u"<é>", u" b"});
    EXPECT_FALSE(exists(Folder / "etc/Agent.config"));
  }
  OpenAgent().CreateValue(u"b");
  Set(OpenAgent(), u"a", 1);

  EXPECT_EQ(
      Folder.Read("etc/Agent.config"),
      "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n"
      "<registry name=\"Agent\">\r\n"
      "\t<value name=\"a\" type=\"Tdword\">\"1\"</value>\r\n"
      "\t<value name=\"b\" type=\"TString\" />\r\n"
      "\t<key name=\"z\">\r\n"
      "\t\t<key name=\"y\">\r\n"
      "\t\t\t<value name=\"lines\" type=\"TMultiString\"><![CDATA[\"<é>\r\n b\"]]></value>\r\n"
      "\t\t</key>\r\n"
      "\t</key>\r\n"
      "</registry>\r\n");
}

TEST_F(RegistryKeys, AreReadFromTheConfigurationFolder) {
  const Testing::ScopedVariable folder("HALVANE_CONFIG_DIR", Folder.Path());
  Folder.Write("Console.config", R"(<registry name="other"><key name="Settings">
      <value name="Mode" type="TString"> uefi </value>
      <value name="Count" type="Tdword">"3"</value></key></registry>)");
  constexpr auto Hive = RegistryHive::LocalMachine;
  constexpr std::u16string_view Path = u"Software\\Halvane\\Console\\Settings";

  EXPECT_EQ(RegistryReadValue(Hive, Path, u"Mode"), u"uefi");
  EXPECT_EQ(Registry::ReadValueVariant(Hive, Path, u"Count"), RegValueData(Tdword{3}));
  EXPECT_ERROR(0xBE0083, RegistryReadValue(Hive, Path, u"Count"));
  EXPECT_ERROR(0xBE0082, RegistryReadValue(Hive, Path, u"Missing"));
  EXPECT_ERROR(0xBE0081, RegistryReadValue(Hive, u"Software\\Halvane\\Missing\\Settings", u"Mode"));
}

TEST_F(RegistryKeys, AreFoundInAnyLetterCaseAndShared) {
  const RegKey agent = OpenAgent();
  const RegValue value = agent.CreateSubkey(u"Größe").CreateValue(u"Été");
  Set(agent.OpenSubkey(u"GRÖSSE\\"), u"éTÉ", 5);
  agent.CreateSubkey(u"größe").CreateValue(u"été");
  EXPECT_EQ(value.GetValue(), RegValueData(Tdword{5}));
  EXPECT_EQ(Dump(agent), "Größe{Été=5 } ");

  const Error error = Testing::ErrorOf([&] { agent.OpenSubkey(u"\\Größe"); });
  ASSERT_EQ(error.GetCode(), 0xBE0081u);
  EXPECT_EQ(error.GetWideProperty("Key"), u"\\Größe"s);
  EXPECT_ERROR(0xBE0082, agent.OpenValue(u"Größe"));
  EXPECT_ERROR(0xBE0082, agent.OpenValue(u"Größe\\Été"));
}

TEST_F(RegistryKeys, RefuseWhatTheFilesCannotHold) {
  const RegKey machine = Open(RegistryHive::LocalMachine);
  EXPECT_ERROR(0xBE0060, machine.CreateSubkey(u"Software\\Other"));
  EXPECT_ERROR(0xBE0060, machine.DeleteSubkey(u"Software\\Policies"));
  EXPECT_ERROR(0xBE0060, OpenBase().CreateValue(u"v"));
  EXPECT_ERROR(0xBE0060, OpenBase().CreateSubkey(u"../outside"));
  EXPECT_ERROR(0xBE0060, OpenBase().CreateSubkey(u"cut\0short"sv));
  EXPECT_FALSE(exists(Folder / "outside.config"));
  EXPECT_EQ(Dump(OpenBase()), "");

  std::u16string deepest;
  for (std::size_t depth = 1; depth < Xml::MaxDepth; ++depth)
    deepest += u"k\\";
  EXPECT_ERROR(0xBE0060, OpenAgent().CreateSubkey(deepest).CreateValue(u"v"));
  EXPECT_EQ(OpenAgent().OpenSubkey(deepest).GetName(), u"k");

  Folder.Write("home", "a file");
  EXPECT_TRUE(Testing::ErrorOf([&] { Open(RegistryHive::CurrentUser); }));
}

TEST_F(RegistryKeys, TakeTheirHandlesAlongWhenDeleted) {
  Set(OpenAgent().CreateSubkey(u"sub"), u"v", 1);
  {
    const RegKey base = OpenBase();
    const RegKey sub = base.OpenSubkey(u"Agent\\sub");
    const RegValue value = sub.OpenValue(u"v");
    const auto values = sub.CreateValueIterator();
    value.SetValue(Tdword{2});

    base.DeleteTree(u"agent");
    EXPECT_ERROR(0xBE0062, value.GetValue());
    EXPECT_ERROR(0xBE0062, value.SetValue(Tdword{3}));
    EXPECT_ERROR(0xBE0064, sub.CreateValue(u"w"));
    EXPECT_FALSE(values.IsValid());
  }
  EXPECT_FALSE(exists(Folder / "etc/Agent.config"));
}

TEST_F(RegistryKeys, LetADeletedValueBeMadeAgain) {
  const RegKey agent = OpenAgent();
  const RegValue old = agent.CreateValue(u"a");
  Set(agent, u"b", 2);
  auto values = agent.CreateValueIterator();

  agent.DeleteValue(u"A");
  EXPECT_FALSE(values.Get());
  values.Next();
  EXPECT_EQ(Names(values), "b ");

  Set(agent, u"a", 3);
  EXPECT_EQ(Dump(agent), "b=2 a=3 ");
  EXPECT_ERROR(0xBE0062, old.GetValue());
}

TEST_F(RegistryKeys, ReportAFailedDeletion) {
  Folder.Write("etc/Policies/B.config", "");
  const RegKey base = OpenBase();
  const RegKey policies = base.OpenSubkey(u"Policies");
  EXPECT_TRUE(Testing::ErrorOf([&] { base.DeleteSubkey(u"Policies"); }));
  EXPECT_NO_THROW(policies.CreateValue(u"still usable"));
}

TEST(UserInfo, ComesFromTheUserDatabase) {
  for (const bool refresh : {false, false, true}) {
    EXPECT_EQ(GetUserInfo(0, refresh).value().Name, "root");
    EXPECT_TRUE(GetUserInfo(0, refresh).value().Home.starts_with('/'));
    EXPECT_FALSE(GetUserInfo(0xFFFFFF00, refresh));
  }
}

}  // namespace
}  // namespace Common
