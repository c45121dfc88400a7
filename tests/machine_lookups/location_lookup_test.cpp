#include "machine_lookups/location_lookup.h"

#include "interfaces/location.h"
#include "tests/support/command_line/stubbed_target.h"
#include "tests/support/errors.h"

namespace CommandLine {
namespace {

using namespace LocationManagement;
using namespace Testing;
using AccessManagement::Logon;

Stub Finds(bool expectedToConnect) {
  return MakeStub(LocationManager::FindLocation, [=](const std::u16string& uri, const Logon& logon,
                                                     bool tryToConnect, Location& location) {
    EXPECT_EQ(uri + u' ' + logon.UserName + u' ' + logon.Password, u"/srv ann pw");
    EXPECT_EQ(tryToConnect, expectedToConnect);
    location.Settings.Name = u"offsite";
  });
}

/// The record of another location, as a service that contradicts itself gives it.
Stub FindsAnother() {
  return MakeStub(LocationManager::FindLocation, [](auto&, auto&, bool, Location& location) {
    location.LocationUri = u"/mnt/offsite";
  });
}

Stub FailsToFind(Common::ErrorCode code) {
  return MakeFailingStub(LocationManager::FindLocation, Common::Error(code));
}

Stub FailsToCreate() {
  return MakeStub(LocationManager::CreateLocation, [](const auto& storage, auto&) {
    EXPECT_EQ(storage, (CreateLocationInputParameters{u"/srv", {u"ann", u"pw"}}));
    return Common::Error(0x40002);
  });
}

std::u16string FindOrCreateWith(std::vector<Stub> calls) {
  StubbedTarget target(std::move(calls));
  return FindOrCreateLocation(target, u"/srv", {u"ann", u"pw"}, true).Settings.Name;
}

TEST(FindOrCreateLocation, CreatesOnlyAfterAFailureAndLetsTheSecondLookupDecide) {
  EXPECT_EQ(FindOrCreateWith({Finds(true)}), u"offsite");
  EXPECT_EQ(FindOrCreateWith({FailsToFind(0x40001), FailsToCreate(), Finds(true)}), u"offsite");
  EXPECT_ERROR(0x40003,
               FindOrCreateWith({FailsToFind(0x40001), FailsToCreate(), FailsToFind(0x40003)}));
}

TEST(FindOrCreateLocation, RegistersNothingForAServiceThatAnswersAnotherLocation) {
  // Only the one call is served: a registration would fail for want of a stub.
  EXPECT_ERROR(0xB90402, FindOrCreateWith({FindsAnother()}));
}

TEST(FindLocationName, AsksWithoutConnecting) {
  StubbedTarget target({Finds(false)});
  EXPECT_EQ(FindLocationName(target, u"/srv", {u"ann", u"pw"}), u"offsite");
}

}  // namespace
}  // namespace CommandLine
