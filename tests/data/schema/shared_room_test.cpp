#include "data/schema/shared_room.h"

#include <stdexcept>

#include <gtest/gtest.h>

namespace Schema {
namespace {

/// Counts the objects alive; 40 bytes of filling leave part of its room over.
struct Counted {
  explicit Counted(int& alive, bool refuse = false) : Alive(alive) {
    if (refuse)
      throw std::runtime_error("refused");
    ++Alive;
  }
  Counted(const Counted&) = delete;
  Counted& operator=(const Counted&) = delete;
  ~Counted() { --Alive; }

  int& Alive;
  char Filling[40] = {};
};

TEST(SharedRoom, DestroysItsObjectOnceWithTheLastPointerAndNothingThatWasNotMade) {
  int alive = 0;
  auto made = MakeShared<Counted>(alive);
  std::shared_ptr<const void> other = made;
  std::weak_ptr<Counted> watched = made;
  EXPECT_EQ(alive, 1);
  made.reset();
  EXPECT_EQ(alive, 1);
  EXPECT_FALSE(watched.expired());
  other.reset();
  EXPECT_EQ(alive, 0);
  EXPECT_TRUE(watched.expired());

  EXPECT_THROW(MakeShared<Counted>(alive, true), std::runtime_error);
  EXPECT_EQ(alive, 0);
}

}  // namespace
}  // namespace Schema
