// The add-ons through which `list content` shows a backup, as the host finds them: by the name
// of their interface, which other modules may also have.

#include <gmock/gmock.h>

#include "framework/host_api/command_executor.h"
#include "host/runner/addon_collection.h"

extern "C" void LoadAddons(Core::AddonRegistry* registry);

namespace CommandLine {
namespace {

TEST(ListContentAddons, AreTheFilesAndThenTheDisksAfterEveryExecutor) {
  Host::AddonCollection addons{Common::TraceLevel::Silent};
  LoadAddons(&addons);

  std::vector<std::string> names;
  std::size_t lastExecutor = 0;
  const std::vector<Core::Addon*> all = addons.GetAddons();
  for (std::size_t i = 0; i < all.size(); ++i) {
    if (all[i]->CastTo("PN11CommandLine16ListContentAddonE")) {
      names.push_back(all[i]->GetName());
      EXPECT_EQ(all[i]->GetId(), 1u);
    }
    if (all[i]->CastTo<CommandExecutor>())
      lastExecutor = i;
  }

  EXPECT_THAT(names, testing::ElementsAre("List content files add-on", "List content disk add-on"));
  EXPECT_EQ(all.at(lastExecutor + 1)->GetName(), "List content files add-on");
}

}  // namespace
}  // namespace CommandLine
