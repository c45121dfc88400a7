#include "definitions/type_registry/registry.h"

#include <gmock/gmock.h>

#include "types/rhev.h"

namespace Definitions {
namespace {

/// Id, version, number of methods, first and second flag.
using Row = std::array<std::uint32_t, 5>;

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
      {129, 7, 6, 0, 0},   {130, 5, 15, 0, 0},  {131, 19, 11, 0, 0}, {144, 9, 11, 0, 0},
      {145, 4, 6, 0, 0},   {146, 5, 10, 0, 0},  {149, 54, 36, 0, 0}, {154, 12, 15, 0, 0},
      {161, 18, 21, 0, 0}, {163, 9, 3, 0, 0},   {177, 1, 6, 0, 0},   {179, 11, 4, 0, 0},
      {182, 55, 2, 0, 0},  {189, 17, 12, 0, 0}, {196, 7, 4, 0, 0},   {200, 5, 9, 0, 0},
      {205, 3, 10, 1, 0},  {224, 10, 13, 0, 0}, {225, 1, 1, 0, 0},   {229, 6, 7, 0, 0},
      {233, 1, 2, 0, 0},   {271, 2, 9, 1, 1},   {274, 1, 3, 1, 1},   {304, 5, 2, 0, 0},
      {627, 1, 13, 0, 0},
  };
  std::vector<Row> rows;
  for (const Core::ComponentInfo* component : Components())
    rows.push_back(RowOf(*component));

  EXPECT_THAT(rows, testing::ElementsAreArray(expected));
}

TEST(Registry, FindsComponentsAndMethods) {
  Core::MethodInfo info{7, 7};
  EXPECT_EQ(FindComponent(304)->GetMethodInfo(0, info).GetCode(), 0xB9000Cu);
  EXPECT_EQ(info, (Core::MethodInfo{7, 7}));
  EXPECT_FALSE(FindComponent(304)->GetMethodInfo(2, info));
  EXPECT_EQ(info, (Core::MethodInfo{0, 2}));
  EXPECT_EQ(FindComponent(305), nullptr);
}

TEST(Registry, ListsARecordOnceUnderItsName) {
  std::vector<const Schema::RecordType*> servers;
  for (const Schema::RecordList domain : Records()) {
    for (const Schema::RecordType* record : domain) {
      if (record->Name == u"Rhev::Server")
        servers.push_back(record);
    }
  }
  EXPECT_THAT(servers, testing::ElementsAre(&Rhev::Server::SchemaType));
}

}  // namespace
}  // namespace Definitions
