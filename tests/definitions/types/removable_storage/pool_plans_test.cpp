#include <gtest/gtest.h>

#include "data/schema/unit_conversion.h"
#include "data/serialize/por/unit_serialization.h"
#include "tests/support/definitions/packet_text.h"
#include "tests/support/errors.h"
#include "types/removable_storage.h"

namespace RemovableStorageManagement {
namespace {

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

  for (const Por::Composite& bad :
       {Por::Composite{{"Name", u"p1"}}, Por::Composite{{"PoolID", 1u}}})
    EXPECT_NE(Testing::ErrorOf([&] { CreatedPool(bad); }).GetCode(), 0u);
}

TEST(CreatePoolPlan, WritesBothRulesByteForByte) {
  const CreatePoolPlan plan{
      .Name = u"weekly",
      .Settings = {.Replenishable = true,
                   .MediaRules = {.PoolIDForFullMedia = u"P4",
                                  .MoveAfterRewrite = {.MaxCountCondition = 20, .PoolID = u"P2"},
                                  .MoveAfterBackup = {.MaxCountCondition = 7, .PoolID = u"P3"}}}};
  const std::string rule =
      "<traits><trait  name=\"Is\" type=\"StringValue\">"
      "RemovableStorageManagement::MediaMovingRule</trait></traits>";
  EXPECT_EQ(Testing::Elements(plan),
            "<Name>weekly</Name><Settings version=\"9\"><Replenishable>1</Replenishable>"
            "<MediaRules><PoolIDForFullMedia>P4</PoolIDForFullMedia>"
            "<MoveAfterRewrite><MaxCountCondition>20</MaxCountCondition><PoolID>P2</PoolID>" +
                rule +
                "</MoveAfterRewrite>"
                "<MoveAfterBackup><MaxCountCondition>7</MaxCountCondition><PoolID>P3</PoolID>" +
                rule +
                "</MoveAfterBackup>"
                "<traits><trait  name=\"Is\" type=\"StringValue\">"
                "RemovableStorageManagement::MediaMovingRules</trait></traits></MediaRules>"
                "<traits><trait  name=\"Is\" type=\"StringValue\">"
                "RemovableStorageManagement::PoolSettings</trait></traits></Settings>");
}

TEST(FullInventoryPlan, WritesItsListsAndRuleByteForByte) {
  const FullInventoryPlan plan{
      .Libraries = {u"L1"},
      .Slots = {u"S2", u"S1"},
      .Rule = {
          .PoolForFreeMedia = u"F", .PoolForHalvaneMedia = u"H", .PoolForUnrecognizedMedia = u"U"}};
  EXPECT_EQ(Testing::Elements(plan),
            "<Libraries><vector><item>L1</item></vector></Libraries>"
            "<Slots><vector><item>S2</item><item>S1</item></vector></Slots>"
            "<Rule version=\"9\"><PoolForFreeMedia>F</PoolForFreeMedia>"
            "<PoolForHalvaneMedia>H</PoolForHalvaneMedia>"
            "<PoolForUnrecognizedMedia>U</PoolForUnrecognizedMedia>"
            "<traits><trait  name=\"Is\" type=\"StringValue\">"
            "RemovableStorageManagement::InventoryRule</trait></traits></Rule>");
}

}  // namespace
}  // namespace RemovableStorageManagement
