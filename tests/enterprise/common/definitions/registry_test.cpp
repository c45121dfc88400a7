/*
 * Looks up registered components and records by id and by name, and checks the numbers that a
 * component reports about itself.
 */
#include "enterprise/common/definitions/registry.h"

#include <gmock/gmock.h>

#include "types/rhev.h"

namespace Definitions {
namespace {

/// Id, version, number of methods, first and second flag.
using Row = std::array<std::uint32_t, 5>;

// Counts methods by asking for the ids 1, 2, 3 and so on until one is refused. For component 304,
// ids 1 and 2 are answered and 3 is not, which gives 2. A gap in the ids would end the count
// early.
Row RowOf(const Core::ComponentInfo& component) {
  Core::MethodInfo info;
  std::uint32_t count = 0;
  while (!component.GetMethodInfo(count + 1, info))
    ++count;
  return {component.GetId(), component.GetVersion(), count, component.GetFirstFlag(),
          component.GetSecondFlag()};
}

TEST(Registry, HoldsTheComponentsThatTheServicesKnow) {
  const std::vector<Row> expected = {
      {304, 5, 2, 0, 0},
  };
  std::vector<Row> rows;
  for (const Core::ComponentInfo* component : Components())
    rows.push_back(RowOf(*component));

  // Further components may be registered without breaking this test.
  EXPECT_THAT(rows, testing::IsSupersetOf(expected));
}

TEST(Registry, FindsComponentsMethodsAndRecords) {
  Core::MethodInfo info{7, 7};
  // Method ids start at 1, so 0 is refused, and a refused call must leave the caller's info
  // untouched.
  EXPECT_EQ(FindComponent(304)->GetMethodInfo(0, info).GetCode(), 0xB9000Cu);
  EXPECT_EQ(info, (Core::MethodInfo{7, 7}));
  EXPECT_FALSE(FindComponent(304)->GetMethodInfo(2, info));
  EXPECT_EQ(info, (Core::MethodInfo{0, 2}));
  EXPECT_EQ(FindComponent(305), nullptr);

  EXPECT_EQ(FindRecord(u"Rhev::Server"), &Rhev::Server::SchemaType);
  EXPECT_EQ(FindRecord(u"Rhev"), nullptr);
}

}  // namespace
}  // namespace Definitions
