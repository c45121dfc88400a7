// The host knows an add-on's interfaces only by name. Every add-on of the command set must answer
// for just the interfaces that its class has, each with the pointer that a cast of the add-on
// gives: an executor's interface lies before its add-on part, a list-content add-on's after it.

#include <map>
#include <typeinfo>

#include <gmock/gmock.h>

#include "framework/host_api/command_executor.h"
#include "framework/host_api/command_syntax.h"
#include "framework/host_api/options_parser_factory.h"
#include "host/runner/addon_collection.h"

extern "C" void LoadAddons(Core::AddonRegistry* registry);

namespace CommandLine {
namespace {

struct Interface {
  const char* Name;
  void* (*Cast)(Core::Addon& addon);
};

template <typename T>
Interface InterfaceOf() {
  return {typeid(T*).name(), [](Core::Addon& addon) -> void* { return dynamic_cast<T*>(&addon); }};
}

TEST(AddonInterfaces, AreThoseOfTheClassWithTheCastPointers) {
  Host::AddonCollection addons{Common::TraceLevel::Silent};
  LoadAddons(&addons);
  const Interface interfaces[] = {InterfaceOf<CommandExecutor>(), InterfaceOf<CommandSyntax>(),
                                  InterfaceOf<OptionsParserFactory>()};

  std::map<std::string, int> counts;
  for (Core::Addon* addon : addons.GetAddons()) {
    for (const Interface& face : interfaces) {
      void* const expected = face.Cast(*addon);
      EXPECT_EQ(addon->CastTo(face.Name), expected) << addon->GetName() << " as " << face.Name;
      counts[face.Name] += expected != nullptr;
    }
  }

  EXPECT_GT(counts[typeid(CommandExecutor*).name()], 100);
  EXPECT_EQ(counts[typeid(CommandSyntax*).name()], 1);
  EXPECT_EQ(counts[typeid(OptionsParserFactory*).name()], 1);
}

}  // namespace
}  // namespace CommandLine
