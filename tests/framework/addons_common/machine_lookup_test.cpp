#include "framework/addons_common/machine_lookup.h"

#include <gmock/gmock.h>

#include "framework/utils/error_codes.h"
#include "tests/support/errors.h"

namespace CommandLine {
namespace {

using MachineManagement::Machine;
using MachineManagement::MachineRole;

constexpr Common::Guid WebId = Common::MakeGuid("316E1DFB-0850-4BF9-91EB-6B80D368C870");
constexpr Common::Guid DbId = Common::MakeGuid("7A1C2B3D-4E5F-4061-8273-94A5B6C7D8E9");

Machine Registered(Common::Guid id, std::u16string name, std::u16string address,
                   MachineRole role = MachineRole::ROLE_MMS) {
  Machine machine;
  machine.ID = id;
  machine.Info.Name = std::move(name);
  machine.Info.Role = role;
  machine.MachineAddress = std::move(address);
  return machine;
}

/// A name as typed, shown as the line shows it: as typed unless said.
Common::TypedValue Asked(std::u16string_view name, std::u16string_view shown = {}) {
  return {Common::TypedText(name),
          Common::ShownValue(std::u16string(shown.empty() ? name : shown))};
}

/// Known by two names and three addresses.
Machine Web() {
  Machine web = Registered(WebId, u"Web01", u"10.0.0.5");
  web.Info.OriginalName = u"web-old";
  web.Info.ResidentialAddresses = {u"fe80::1", u"192.168.0.5"};
  return web;
}

class Machines : public testing::Test {
protected:
  std::list<Machine> registered = {
      Web(),
      Registered(DbId, u"db", u"10.0.0.6"),
      Registered(Common::Guid{}, u"", u"10.0.0.7"),
      Registered(DbId, u"db", u"10.0.0.6"),  // listed twice
      Registered(Common::MakeGuid("0B1C2B3D-4E5F-4061-8273-94A5B6C7D8E9"), u"Web01", u"10.0.0.9",
                 MachineRole::ROLE_SS),
  };
};

TEST_F(Machines, AreFoundByAnyOfTheirNamesOrAddressesInTheRoleAsked) {
  const std::pair<std::u16string, const Machine*> cases[] = {
      {u"web01", &registered.front()},
      {u"10.0.0.5", &registered.front()},
      {u"WEB-OLD", &registered.front()},
      {u"192.168.0.5", &registered.front()},
      {u"fe80::1", &registered.front()},
      {u"db", &*std::next(registered.begin())},  // the first record of the two
      {u"10.0.0.7", &*std::next(registered.begin(), 2)},
  };
  for (const auto& [name, machine] : cases) {
    const Machine* found = nullptr;
    EXPECT_FALSE(Testing::ErrorOf([&] {
      found = &FindTheMachine(registered, Asked(name), MachineRole::ROLE_MMS);
    })) << testing::PrintToString(name);
    EXPECT_EQ(found, machine) << testing::PrintToString(name);
  }
  EXPECT_EQ(&FindTheMachine(registered, Asked(u"web01"), MachineRole::ROLE_SS), &registered.back());
}

TEST_F(Machines, AreNoneForANameOfNoneAndRefusedForANameOfTwo) {
  // The refusal quotes the name as the line shows it, never as typed.
  const std::pair<std::u16string, std::u16string> missing[] = {
      {u"", u""},
      {u"web", u"web"},
      {u"10.0.0.8", u"10.0.0.8"},
      {u"FE80::1x", u"FE80::1x"},
      {u"x--password=pw", u"x--password=*"}};
  for (const auto& [name, shown] : missing) {
    const Common::Error refusal = Testing::ErrorOf(
        [&] { FindTheMachine(registered, Asked(name, shown), MachineRole::ROLE_MMS); });
    EXPECT_EQ(refusal.GetCode(), Code::MachineNotFound);
    EXPECT_EQ(refusal.GetText(), u"Cannot find machine '" + shown + u"'.");
  }
  EXPECT_ERROR(Code::MachineNotFound,
               FindTheMachine(registered, Asked(u"10.0.0.6"), MachineRole::ROLE_HMS));

  // Two records that no id makes one, and two machines under one name.
  registered.push_back(Registered(Common::Guid{}, u"spare", u"10.0.0.7"));
  registered.push_back(
      Registered(Common::MakeGuid("1B1C2B3D-4E5F-4061-8273-94A5B6C7D8E9"), u"Db", u"10.0.0.10"));
  const std::pair<std::u16string, std::u16string> twice[] = {
      {u"10.0.0.7", u"'10.0.0.7', 'spare' (10.0.0.7)"},
      {u"DB", u"'db' (10.0.0.6), 'Db' (10.0.0.10)"},
  };
  for (const auto& [name, listed] : twice) {
    const Common::Error refusal =
        Testing::ErrorOf([&] { FindTheMachine(registered, Asked(name), MachineRole::ROLE_MMS); });
    EXPECT_EQ(refusal.GetCode(), Code::MachineNameAmbiguous);
    EXPECT_EQ(refusal.GetText(), u"'" + name + u"' names more than one machine: " + listed +
                                     u". Name the one meant by a name or address that only it "
                                     u"has.");
  }
}

}  // namespace
}  // namespace CommandLine
