/*
 * Checks the master extension, which passes the consuming and the applying of backup options on to
 * each add-on that offers an extension. The fixture lists one plain add-on and two noting ones,
 * which write their calls into one shared list and return an error that the test chooses. CallBoth
 * runs both operations, and the tests compare the list and the errors with what the order of the
 * add-ons demands.
 */
#include "commands/backup/common/options_extension.h"

#include <gmock/gmock.h>

#include "base/common/text_conversion.h"
#include "framework/addons/addon.h"
#include "tests/support/command_line/given_addons.h"
#include "tests/support/command_line/given_options.h"

namespace CommandLine::BackupCommand {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

/// Notes its calls in a shared list, and answers them with `Failure`.
class NotingExtension final : public Core::AddonImpl, public OptionsExtension {
public:
  // The base is initialised before the members, so it reads the name before that is moved into
  // Name. Registering the interface is what sets this add-on apart from PlainAddon.
  NotingExtension(std::string name, std::vector<std::string>& calls)
    : AddonImpl(name, 1), Name(std::move(name)), Calls(calls) {
    RegisterInterface<OptionsExtension>();
  }

  Common::Error ConsumeOptions(OptionSource&) override {
    Calls.push_back(Name + " consumes");
    return Failure;
  }
  Common::Error ApplyOptions(Gtob::Dto::ProtectionOptions&,
                             Gtob::Dto::ProtectionSet& source) override {
    Calls.push_back(Name + " applies");
    // The entry is added even when Failure is set, and carries the name so that a test can tell
    // who wrote it.
    source.Exclusions.push_back({Common::Utf8ToUtf16(Name), "mms::disk::disk"});
    return Failure;
  }

  // Empty means success; a test sets it before CallBoth to make this extension fail.
  Common::Error Failure;

private:
  const std::string Name;
  std::vector<std::string>& Calls;
};

/// An add-on that offers no extension.
class PlainAddon final : public Core::AddonImpl {
public:
  PlainAddon() : AddonImpl("plain", 1) {}
};

class BackupOptionsExtension : public testing::Test {
protected:
  // Second stands before First on purpose: an order sorted by name would differ from that of the
  // list.
  BackupOptionsExtension() { Source.All = {&Plain, &Second, &First}; }

  /// Both operations, and the error of each.
  std::pair<Common::Error, Common::Error> CallBoth() {
    // Applying follows even when consuming has failed, so each operation shows its own stop.
    const auto master = CreateMasterBackupOptionsExtension(Source);
    Testing::GivenOptions given("");
    Common::Error consumed = master->ConsumeOptions(given);
    Common::Error applied = master->ApplyOptions(Settings, Target);
    return {consumed, applied};
  }

  // Declared before the extensions, which keep a reference to it.
  std::vector<std::string> Calls;
  PlainAddon Plain;
  NotingExtension Second{"second", Calls};
  NotingExtension First{"first", Calls};
  Testing::GivenAddons Source;
  Gtob::Dto::ProtectionOptions Settings;
  Gtob::Dto::ProtectionSet Target;
};

TEST_F(BackupOptionsExtension, CallsEachExtensionInTheOrderOfTheAddons) {
  const auto [consumed, applied] = CallBoth();
  EXPECT_FALSE(consumed);
  EXPECT_FALSE(applied);
  EXPECT_THAT(Calls,
              ElementsAre("second consumes", "first consumes", "second applies", "first applies"));
  // This ends the test on a wrong size, before the index below could run past the end.
  ASSERT_EQ(Target.Exclusions.size(), 2u);
  EXPECT_EQ(Target.Exclusions[1].GetLocalID(), u"first");
}

TEST_F(BackupOptionsExtension, StopsAtTheFirstFailure) {
  Second.Failure = Common::Error(0x1A3);
  const auto [consumed, applied] = CallBoth();
  EXPECT_EQ(consumed.GetCode(), 0x1A3u);
  EXPECT_EQ(applied.GetCode(), 0x1A3u);
  EXPECT_THAT(Calls, ElementsAre("second consumes", "second applies"));

  // The list grows over calls, so it is emptied before the second round. There the last extension
  // fails, so all four calls are made and its error still comes back.
  Calls.clear();
  Second.Failure = {};
  First.Failure = Common::Error(0x1A4);
  EXPECT_EQ(CallBoth().first.GetCode(), 0x1A4u);
  EXPECT_THAT(Calls,
              ElementsAre("second consumes", "first consumes", "second applies", "first applies"));
}

TEST_F(BackupOptionsExtension, WithoutExtensionsDoesNothing) {
  Source.All = {&Plain};
  const auto [consumed, applied] = CallBoth();
  EXPECT_FALSE(consumed);
  EXPECT_FALSE(applied);
  EXPECT_THAT(Target.Exclusions, IsEmpty());
  EXPECT_THAT(Calls, IsEmpty());
}

}  // namespace
}  // namespace CommandLine::BackupCommand
