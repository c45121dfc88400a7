#include "framework/addons/addon.h"

#include <gmock/gmock.h>

namespace Core {
namespace {

using testing::ElementsAre;

struct Printer {
  virtual ~Printer() = default;
};

struct PrintingAddon final : AddonImpl, Printer {
  explicit PrintingAddon(std::uint32_t id) : AddonImpl("printing", id) {
    RegisterInterface<Printer>();
  }
};

struct PlainAddon final : AddonImpl {
  using AddonImpl::AddonImpl;
};

struct Source final : AddonSource {
  explicit Source(std::vector<Addon*> addons = {}) : Addons(std::move(addons)) {}
  std::vector<Addon*> GetAddons() const override { return Addons; }
  const std::vector<Addon*> Addons;
};

struct Sink final : Common::TraceLogic {
  void Trace(Common::TraceLevel level, Common::ErrorCode, std::u16string_view) override {
    Levels.push_back(level);
  }
  void TraceError(Common::TraceLevel level, const Common::Error&) override {
    Levels.push_back(level);
  }
  std::vector<Common::TraceLevel> Levels;
};

TEST(Addons, AreFoundByTheInterfacesThatTheyRegisterInTheOrderOfTheSource) {
  PrintingAddon first(1), second(3);
  PlainAddon plain("plain", 2);
  const Source source({&first, &plain, &second});

  EXPECT_THAT(source.GetAll<Printer>(),
              ElementsAre(static_cast<Printer*>(&first), static_cast<Printer*>(&second)));
  EXPECT_EQ(plain.CastTo<Printer>(), nullptr);
  EXPECT_EQ(plain.GetName(), "plain");
  EXPECT_EQ(second.GetId(), 3u);
  EXPECT_TRUE(Source{}.GetAll<Printer>().empty());
}

TEST(Addons, TakeTheHostsTraceLevelForTheWholeLibraryWhenAttached) {
  Sink sink;
  Common::RegisterTraceLogic(sink);
  PlainAddon addon("plain", 1);
  addon.AttachHost({.TraceLevel = Common::TraceLevel::Warning});
  Common::Trace(Common::TraceLevel::Information, u"dropped");
  Common::Trace(Common::TraceLevel::Error, u"kept");
  addon.AttachHost({});
  Common::Trace(Common::TraceLevel::Information, u"kept");
  Common::UnregisterTraceLogic(sink);

  EXPECT_THAT(sink.Levels, ElementsAre(Common::TraceLevel::Error, Common::TraceLevel::Information));
}

}  // namespace
}  // namespace Core
