#include <gtest/gtest.h>

#include "data/por/unit.h"
#include "tests/definitions/type_registry/sample_values.h"
#include "tests/definitions/type_registry/type_list.h"
#include "tests/support/definitions/packet_text.h"
#include "tests/support/errors.h"

namespace Testing {
namespace {

void ExpectToSurvive(const DeclaredType& type, void* sample) {
  const Schema::CompoundType& description = type.Description;
  const std::string initial = Describe(description, sample);
  FillWithSamples(description, sample);
  const std::string expected = Describe(description, sample);
  if (const bool hasFields = initial != "{\n}"; hasFields) {
    EXPECT_NE(expected, initial);
  }

  type.WithNew([&](void* copy) {
    ReadElements(description, WriteElements(description, sample), copy);
    EXPECT_EQ(Describe(description, copy), expected) << "through a packet";
  });
  type.WithNew([&](void* copy) {
    Schema::FromUnit(description, Schema::ToUnit(description, sample), copy);
    EXPECT_EQ(Describe(description, copy), expected) << "through a Por tree";
  });
}

TEST(Definitions, EveryTypeSurvivesBothSerializers) {
  const ScopedObscurerKey key;
  ASSERT_FALSE(DeclaredTypes().empty());

  for (const DeclaredType& type : DeclaredTypes()) {
    SCOPED_TRACE(type.Name);
    const Common::Error error =
        ErrorOf([&] { type.WithNew([&](void* sample) { ExpectToSurvive(type, sample); }); });
    EXPECT_FALSE(error) << error;
  }
}

}  // namespace
}  // namespace Testing
