/*
 * Checks small building blocks: events, module paths, trace sinks, the assertion and close guards,
 * and casts by interface name. The guards may end the process, so those cases run in a child
 * process of the death tests and are judged by exit status and error output. Sinks and environment
 * variables are shared by the whole process, so the tests take back what they set, or set it in
 * the child alone.
 */
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <thread>

#include <gmock/gmock.h>

#include "base/common/dynamic_caster.h"
#include "base/common/event.h"
#include "base/common/module_path.h"
#include "base/common/safe_assert.h"
#include "base/common/safe_close.h"
#include "base/common/trace.h"
#include "tests/support/scoped_variable.h"

namespace Common {
namespace {

using namespace std::chrono_literals;

TEST(Event, AnAutomaticOneReleasesOneWaiterForEachSet) {
  Event event(Event::ResetMode::Automatic);
  Event passed(Event::ResetMode::Automatic);
  std::atomic<int> count = 0;
  const auto wait = [&] {
    event.Wait();
    ++count;
    passed.Set();
  };
  // Declared after the events and the counter, so that both threads are joined before these are
  // destroyed.
  const std::jthread first(wait), second(wait);

  for (const int expected : {1, 2}) {
    event.Set();
    passed.Wait();
    // The short wait gives a second waiter the time to show itself, if one Set had wrongly
    // released both.
    EXPECT_FALSE(passed.Wait(20ms));
    EXPECT_EQ(count, expected);
  }
  EXPECT_FALSE(event.Wait(0ms));
}

TEST(Event, AManualOneStaysSetUntilReset) {
  Event event;
  event.Set();
  EXPECT_TRUE(event.Wait(0ms) && event.Wait(0ms));
  event.Reset();
  EXPECT_FALSE(event.Wait(0ms));
}

TEST(ModulePath, IsNormalised) {
  // An absolute element replaces the base, and going up from the root stays at the root.
  const std::array<const char*, 3> cases[] = {{"/usr", "lib/../bin/./x", "/usr/bin/x"},
                                              {"/usr", "/a//b/", "/a/b"},
                                              {"/a", "../../b", "/b"}};
  for (const auto& [base, element, expected] : cases) {
    std::string path = base;
    NormalizePath(path, element);
    EXPECT_EQ(path, expected);
  }
}

TEST(ModulePath, IsThatOfTheFileThatHoldsTheAddress) {
  // Static, so that it lies in the program's own image and not on the stack, which belongs to no
  // file.
  static constexpr char local = 0;
  EXPECT_TRUE(std::filesystem::equivalent(GetModulePath(), "/proc/self/exe"));
  EXPECT_TRUE(std::filesystem::equivalent(GetModulePath(&local), "/proc/self/exe"));
  // The standard output's record lies in the C library.
  const std::string library = GetModulePath(stdout);
  EXPECT_TRUE(library.starts_with('/')) << library;
  EXPECT_TRUE(std::filesystem::path(library).filename().string().starts_with("libc.so")) << library;

  const std::string program = GetModulePath();
  EXPECT_EQ(GetLibraryPath("libx.so"),
            (std::filesystem::path(program).parent_path().parent_path() / "lib/halvane/libx.so")
                .string());
}

struct CountingSink final : TraceLogic {
  void Trace(TraceLevel, ErrorCode, std::u16string_view) override { ++Calls; }
  void TraceError(TraceLevel, const Error&) override { ++Calls; }
  bool ReceivesAllLevels() const override { return All; }

  bool All = false;
  int Calls = 0;
};

TEST(Trace, TheThresholdSparesOnlySinksThatDoNotFilter) {
  CountingSink plain, eager;
  eager.All = true;
  // The plain sink is registered twice but must be called once for each event, and a single
  // removal must suffice.
  for (TraceLogic* sink : {&plain, &plain, &eager})
    RegisterTraceLogic(*sink);

  Trace(TraceLevel::Debug, u"low");
  TraceError(TraceLevel::Information, Error(1));
  UnregisterTraceLogic(plain);
  UnregisterTraceLogic(eager);
  Trace(TraceLevel::Critical, u"unheard");

  // Debug lies below the threshold and reaches the eager sink alone; Information reaches both.
  EXPECT_EQ(plain.Calls, 1);
  EXPECT_EQ(eager.Calls, 2);
}

[[noreturn]] void FailAssertion(const char* setting) {
  setenv("HALVANE_SAFE_ASSERT", setting, 1);
  OnSafeAssertFailed("x > 0", "f", 7);
  // Reached only if the assertion handler returns, so exit code 0 means that the program would go
  // on.
  std::_Exit(0);
}

TEST(SafeAssertDeathTest, DoesWhatTheEnvironmentSays) {
  const testing::ExitedWithCode goesOn(0);
  const testing::KilledBySignal aborts(SIGABRT);
  EXPECT_EXIT(FailAssertion(""), goesOn, "^Assertion failed: x > 0, file f, line 7\n.*core_test");
  EXPECT_EXIT(FailAssertion("abort"), aborts, "^$");
  EXPECT_EXIT(FailAssertion("0x24"), aborts, "^Assertion failed: x > 0, file f, line 7\n$");
  // One unknown word voids the whole setting, so the log and abort around it have no effect.
  for (const char* silent : {"log bogus abort", "0", "break"})
    EXPECT_EXIT(FailAssertion(silent), goesOn, "^$") << silent;
}

TEST(SafeCloseDeathTest, ADoubleCloseAbortsUnlessAllowed) {
  // A descriptor number that is not expected to be open, so closing it fails as a second close
  // would.
  constexpr int Closed = 987;
  const Testing::ScopedVariable unset("HALVANE_SAFE_CLOSE", std::nullopt);
  EXPECT_EXIT(SafeClose(Closed), testing::KilledBySignal(SIGABRT), "");
  const Testing::ScopedVariable allowed("HALVANE_SAFE_CLOSE", "none");
  EXPECT_EQ(SafeClose(Closed), -1);
}

}  // namespace

// Stands outside the unnamed namespace because the test spells out the mangled name, which would
// differ inside it.
struct Face : DynamicCaster {};
struct Side {
  virtual ~Side() = default;
  int Data = 2;
};

TEST(DynamicCaster, FindsEachInterfaceByItsMangledPointerName) {
  struct Object final : DynamicCasterOf<Face>, Side {
    Object() {
      RegisterInterface<Face>();
      RegisterInterface<Side>();
    }
  } object;
  DynamicCaster& caster = object;

  EXPECT_EQ(caster.CastTo("PN6Common4FaceE"), static_cast<Face*>(&object));
  // The second base lies after the first, so its pointer is not the object's.
  ASSERT_NE(static_cast<void*>(static_cast<Side*>(&object)), static_cast<void*>(&object));
  EXPECT_EQ(caster.CastTo<Side>(), static_cast<Side*>(&object));
  EXPECT_EQ(caster.CastTo<Side>()->Data, 2);
  // A type that was not registered gives null.
  EXPECT_EQ(caster.CastTo<Event>(), nullptr);
}

}  // namespace Common
