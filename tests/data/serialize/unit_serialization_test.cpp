#include "data/serialize/por/unit_serialization.h"

#include "data/packets/packet_deserializer.h"
#include "data/packets/packet_serializer.h"
#include "data/por/dump.h"
#include "tests/support/errors.h"
#include "tests/support/por/random_units.h"

namespace Por::Serialization {
namespace {

std::string PacketOf(const BaseObject& object) {
  const auto out = ::Serialization::CreateXMLPacketSerializer();
  SerializePlainObject(*out, {"Plan"}, object);
  return out->Finish();
}

std::string PacketOf(const Unit& unit) {
  return PacketOf(BaseObject(ObjectData(unit)));
}

ObjectData ReadPlan(std::string_view packet) {
  return DeserializePlainObject(*::Serialization::CreateXMLPacketDeserializer(packet), {"Plan"});
}

TEST(UnitSerialization, APacketHoldsAUnitInItsBinaryForm) {
  const std::string present =
      "\xEF\xBB\xBF<XML_SERIALIZER><Plan><is_empty>0</is_empty><value>VQYHAAAARQ==</value></Plan>"
      "</XML_SERIALIZER>";
  const std::string absent =
      "\xEF\xBB\xBF<XML_SERIALIZER><Plan><is_empty>1</is_empty></Plan></XML_SERIALIZER>";

  EXPECT_EQ(PacketOf(Unit(7u)), present);
  EXPECT_EQ(PacketOf(BaseObject()), absent);
  EXPECT_EQ(*ReadPlan(present).Root, Unit(7u));
  EXPECT_FALSE(ReadPlan(absent).Root);
  EXPECT_FALSE(ReadPlan("<r><Plan><is_empty>0</is_empty><value/></Plan></r>").Root);
}

TEST(UnitSerialization, ATreeHoldsAUnitWhole) {
  const Unit plan = Unit(Composite{{"vector", 1}}).AddTrait("Is", u"Plan");
  const Unit tree = SerializeToUnit({"Root"}, [&](auto& out) {
    SerializePlainObject(out, {"Present"}, BaseObject(ObjectData(plan)));
    SerializePlainObject(out, {"Absent"}, BaseObject());
  });
  EXPECT_EQ(tree, Unit(Composite{{"Present", plan}, {"Absent", Unit().AddTrait("IsEmpty")}}));

  DeserializeFromUnit(tree, [&](auto& in) {
    EXPECT_EQ(*DeserializePlainObject(in, {"Present"}).Root, plan);
    EXPECT_FALSE(DeserializePlainObject(in, {"Absent"}).Root);
  });
}

TEST(UnitSerialization, RandomTreesSurviveAPacket) {
  std::mt19937 random(1);
  for (int round = 0; round < 500; ++round) {
    const Unit unit = Testing::RandomUnit(random);
    ASSERT_EQ(*ReadPlan(PacketOf(unit)).Root, unit);
  }
}

TEST(UnitSerialization, ACutPacketIsAnError) {
  const std::string packet = PacketOf(Composite{{"Name", u"nightly"}, {"Disks", Array{1, 2}}});
  for (std::size_t size = 0; size < packet.size(); ++size)
    EXPECT_TRUE(Testing::ErrorOf([&] { ReadPlan(packet.substr(0, size)); })) << size;
}

// A changed digit may give another valid tree; all else must be an error, and never a crash.
TEST(UnitSerialization, AGarbledPacketIsAnErrorOrAnotherTree) {
  std::mt19937 random(2);
  constexpr int Rounds = 3000;
  int errors = 0;
  for (int round = 0; round < Rounds; ++round) {
    std::string packet = PacketOf(Testing::RandomUnit(random, 2));
    for (int change = 0; change < 2; ++change)
      packet[random() % packet.size()] =
          round % 2 ? static_cast<char>(random()) : packet[random() % packet.size()];
    errors += bool(Testing::ErrorOf([&] { ReadPlan(packet); }));
  }
  EXPECT_GT(errors, Rounds / 2);
}

}  // namespace
}  // namespace Por::Serialization
