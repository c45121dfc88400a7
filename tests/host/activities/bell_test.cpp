/*
 * Checks that rings merge into one until taken, and that a wait on several descriptors gives the
 * first readable one in the list's order.
 */
#include "host/activities/bell.h"

#include <thread>

#include <gtest/gtest.h>

namespace Host {
namespace {

TEST(Bells, AreHeardOnceHoweverOftenTheyRangAndWakeAWaitAmongOtherDescriptors) {
  const Bell bell, other;
  EXPECT_FALSE(bell.TakeRing());

  bell.Ring();
  bell.Ring();
  // The negative entry is passed over, and the other bell has not rung yet.
  EXPECT_EQ(AwaitReadable({-1, other.GetDescriptor(), bell.GetDescriptor()}), bell.GetDescriptor());
  EXPECT_TRUE(bell.TakeRing());
  EXPECT_FALSE(bell.TakeRing()) << "two rings before a take are one";

  // The first readable one of the list, whichever rang first.
  other.Ring();
  bell.Ring();
  EXPECT_EQ(AwaitReadable({bell.GetDescriptor(), other.GetDescriptor()}), bell.GetDescriptor());
  // Both bells are still readable here, as waiting takes no ring.
  EXPECT_EQ(AwaitReadable({other.GetDescriptor(), bell.GetDescriptor()}), other.GetDescriptor());
  EXPECT_TRUE(bell.TakeRing());
  EXPECT_TRUE(other.TakeRing());

  // The ring may come before the wait or during it; it stays until taken, so both orders pass.
  std::thread ringer([&] { other.Ring(); });
  EXPECT_EQ(AwaitReadable({bell.GetDescriptor(), -5, other.GetDescriptor()}),
            other.GetDescriptor());
  ringer.join();
  EXPECT_FALSE(bell.TakeRing());
  EXPECT_TRUE(other.TakeRing());
}

}  // namespace
}  // namespace Host
