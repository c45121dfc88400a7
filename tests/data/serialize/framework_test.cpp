#include <array>

#include <gtest/gtest.h>

#include "data/serialize/serializable.h"
#include "data/serialize/tag.h"

namespace Serialization {
namespace {

TEST(Tag, ComparesMetaInfoByContent) {
  static constexpr auto key =
      MakeMetaInfo<[] { return std::array<MetaInfoText, 1>{{{"PrimaryKey"}}}; }>();
  static constexpr auto sameKey = MakeMetaInfo<[] {
    return std::array<MetaInfoText, 1>{{{"PrimaryKey", "NilValue", ""}}};
  }>();
  static constexpr auto other =
      MakeMetaInfo<[] { return std::array<MetaInfoText, 1>{{{"Obscured"}}}; }>();

  EXPECT_TRUE(Tag::SameMetaInfo({"a", 1}, {"b", 2}));
  EXPECT_TRUE(Tag::SameMetaInfo({.TypeInfo = key}, {.TypeInfo = sameKey}));
  EXPECT_FALSE(Tag::SameMetaInfo({.ValueInfo = key}, {.ValueInfo = other}));
  EXPECT_FALSE(Tag::SameMetaInfo({.TypeInfo = key}, {.ValueInfo = key}));
  EXPECT_FALSE(Tag::SameMetaInfo({.TypeInfo = std::span<const MetaInfoTrait>()}, {}));
}

TEST(Polymorph, IsMadeOnlyByTheFactoryOfItsClass) {
  struct Script final : Serializable {
    void Serialize(Serializer&) const override {}
    void Deserialize(Deserializer&) override {}
    std::uint32_t GetClassID() const override { return 3; }
  };
  const PolymorphRegistry registry{{3, [] { return std::make_unique<Script>(); }}};

  EXPECT_TRUE(CreatePolymorph(registry, 3));
  EXPECT_FALSE(CreatePolymorph(registry, 2));
}

}  // namespace
}  // namespace Serialization
