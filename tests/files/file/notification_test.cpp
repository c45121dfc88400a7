/*
 * Checks that a directory tells its listener of changes: once until it is resumed, and safely even
 * when the directory object goes while the listener runs. The listener is called while the test
 * goes on changing the folder, so promises and futures carry the order of events between the two.
 */
#include <atomic>
#include <chrono>
#include <future>

#include "tests/files/file/dir_fixture.h"
#include "tests/support/patience.h"

using namespace std::chrono_literals;

namespace {

class Notification : public DirFixture {
protected:
  /// Keeps changing the directory, since a change before the first poll goes unnoticed.
  template <typename Result>
  bool ChangeUntil(const std::future<Result>& result) {
    const auto deadline = std::chrono::steady_clock::now() + Testing::Patience;
    while (std::chrono::steady_clock::now() < deadline) {
      // A new name each time, so that each round adds an entry to the directory.
      Folder.Write(std::to_string(Changes++), "");
      if (result.wait_for(100ms) == std::future_status::ready)
        return true;
    }
    return false;
  }

  int Changes = 0;
};

TEST_F(Notification, ComesOnceUntilResumed) {
  std::atomic<int> calls = 0;
  std::promise<void> first, second, witnessed;
  // The next call replaces this listener before any change is made, so it must stay silent.
  Dir->EnableNotification([](i_dir&) { ADD_FAILURE() << "A replaced listener was called."; });
  // A third call would set the second promise again, which throws.
  Dir->EnableNotification([&](i_dir&) { (++calls == 1 ? first : second).set_value(); });
  ASSERT_TRUE(ChangeUntil(first.get_future()));

  // A second watch needs two polls to fire, so the first would have had its turn by then.
  const auto witness = Dir->Clone();
  witness->EnableNotification([&](i_dir&) { witnessed.set_value(); });
  ASSERT_TRUE(ChangeUntil(witnessed.get_future()));
  EXPECT_EQ(calls, 1);

  Dir->ResumeNotification();
  // Nothing is changed after resuming, so this call must come from the changes made while the
  // witness was waiting.
  EXPECT_EQ(second.get_future().wait_for(Testing::Patience), std::future_status::ready);
}

TEST_F(Notification, TheOwnerMayGoWhileItsListenerRuns) {
  const std::u16string path = Dir->GetDirectoryPath();
  std::promise<void> entered, ownerGone;
  const auto reported = std::make_shared<std::promise<std::u16string>>();
  // The promise for the result and the future are captured by value, so the listener holds its own
  // share of them.
  Dir->EnableNotification([&, reported, gone = ownerGone.get_future().share()](i_dir& changed) {
    entered.set_value();
    gone.wait();
    changed.ResumeNotification();
    // The listener removes itself while it runs; its captures must outlast this, as the next line
    // still uses one.
    changed.EnableNotification({});
    reported->set_value(changed.GetDirectoryPath());
  });
  auto result = reported->get_future();
  ASSERT_TRUE(ChangeUntil(entered.get_future()));
  // The listener is waiting in gone.wait() at this moment, so the owner goes in the middle of the
  // call. The object passed as `changed` must live on until the listener returns.
  Dir.reset();
  ownerGone.set_value();
  EXPECT_EQ(result.get(), path);
}

}  // namespace
