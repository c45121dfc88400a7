#include "host/runner/addon_collection.h"

#include <gmock/gmock.h>

#include "host/error_codes.h"
#include "tests/support/errors.h"
#include "tests/support/temporary_folder.h"

namespace Host {
namespace {

/// Tells each attachment, so that the host's settings are seen reaching every add-on.
struct Recorded final : Common::DynamicCasterOf<Core::Addon> {
  Recorded(std::string name, std::vector<Common::TraceLevel>& attached)
    : Name(std::move(name)), Attached(attached) {}

  std::string GetName() const override { return Name; }
  std::uint32_t GetId() const override { return 0; }
  void AttachHost(const Core::AddonAttachInfo& info) override {
    Attached.push_back(info.TraceLevel);
  }

  const std::string Name;
  std::vector<Common::TraceLevel>& Attached;
};

TEST(AddonCollection, AttachesEachAddOnAsItComesAndKeepsTheirOrder) {
  std::vector<Common::TraceLevel> attached;
  AddonCollection addons(Common::TraceLevel::Silent);
  addons.Register(std::make_unique<Recorded>("b", attached));
  addons.Register(std::make_unique<Recorded>("a", attached));
  addons.Register(std::make_unique<Recorded>("b", attached));

  std::vector<std::string> names;
  for (Core::Addon* addon : addons.GetAddons())
    names.push_back(addon->GetName());
  EXPECT_THAT(names, testing::ElementsAre("b", "a", "b"));
  EXPECT_THAT(attached, testing::Each(Common::TraceLevel::Silent));
  EXPECT_EQ(attached.size(), 3u);
}

TEST(AddonCollection, RefusesALibraryThatCannotBeLoadedOrHasNoEntry) {
  const Testing::TemporaryFolder folder;
  AddonCollection addons(Common::TraceLevel::Silent);
  for (const std::string& path :
       {folder / "missing.so", folder.Write("empty.so", ""), std::string("libc.so.6")}) {
    const Common::Error refusal = Testing::ErrorOf([&] { addons.LoadLibrary(path); });
    EXPECT_EQ(refusal.GetCode(), Code::AddonsNotLoaded) << path;
    EXPECT_NE(refusal.GetText().find(u"Failed to load the commands: "), std::u16string::npos);
  }
  EXPECT_TRUE(addons.GetAddons().empty());
}

}  // namespace
}  // namespace Host
