/*
 * Turns a pool plan into a unit and a unit into the output of a pool's creation, to check where
 * the Version trait stands and which answers are refused.
 */
#include <gtest/gtest.h>

#include "enterprise/common/schema/unit_conversion.h"
#include "enterprise/serialize/por/unit_serialization.h"
#include "tests/support/errors.h"
#include "types/removable_storage.h"

namespace RemovableStorageManagement {
namespace {

// Reads the whole output, so an error of the deserializer reaches the caller.
std::u16string CreatedPool(const Por::Unit& response) {
  CreatePoolOutput output;
  Por::Serialization::DeserializeFromUnit(response,
                                          [&](Serialization::Deserializer& in) { in >> output; });
  return output.PoolID;
}

TEST(CreatePoolPlan, RepeatsItsVersionOnlyOnTheFirstLevelBelowTheRoot) {
  const Por::Unit plan = Por::Serialization::SerializeToUnit(CreatePoolPlan{.Name = u"weekly"});

  EXPECT_TRUE(plan.HasTrait("Version"));
  EXPECT_TRUE(plan.At("Settings").HasTrait("Version"));
  EXPECT_FALSE(plan.At("Settings.MediaRules").HasTrait("Version"));
}

TEST(CreatePoolOutput, NeedsTheIdentifierOfThePool) {
  EXPECT_EQ(CreatedPool(Por::Composite{{"PoolID", u"p1"}}), u"p1");

  // The first lacks the PoolID and the second holds it as a number instead of text; either must
  // raise an error rather than give an empty identifier.
  for (const Por::Composite& bad :
       {Por::Composite{{"Name", u"p1"}}, Por::Composite{{"PoolID", 1u}}})
    EXPECT_NE(Testing::ErrorOf([&] { CreatedPool(bad); }).GetCode(), 0u);
}

}  // namespace
}  // namespace RemovableStorageManagement
