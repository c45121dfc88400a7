#include "types/rhev.h"

#include <gmock/gmock.h>

#include "tests/support/errors.h"

namespace Rhev {
namespace {

using Por::Composite;
using Por::Unit;

Unit NotSet(Unit value) {
  return std::move(value).AddTrait("Nil");
}

Unit Typed(const char16_t* name, Composite fields) {
  return Unit(std::move(fields)).AddTrait("Is", name);
}

Unit LogonUnit(const char16_t* user, const char16_t* password) {
  return Typed(u"AccessManagement::Logon", {{"UserName", user}, {"Password", password}})
      .AddTrait("Version", std::uint64_t{1});
}

const Unit NewResource = Typed(u"Rhev::Resource", {{"ID", NotSet(u"")}, {"Name", NotSet(u"")}});

TEST(RhevRecord, StartsWithEveryFieldAndNoneSet) {
  const Unit host = Typed(u"Rhev::Server",
                          {{"Address", NotSet(u"")}, {"Credentials", NotSet(LogonUnit(u"", u""))}});
  const ListExportedMachineRequest request;

  EXPECT_EQ(request.CloneUnit(),
            Typed(u"Rhev::ListExportedMachineRequest",
                  {{"ExportStorage", NotSet(NewResource)}, {"Host", NotSet(host)}}));
  EXPECT_FALSE(request.HasHost());
  request.GetHost();
  EXPECT_FALSE(request.HasHost());
  request.GetHost().SetAddress(u"manager");
  EXPECT_TRUE(request.HasHost());
}

TEST(RhevRecord, StoresCopiesOfWhatItIsGiven) {
  Server host;
  host.SetAddress(u"manager");
  host.SetCredentials({u"admin", u"secret"});
  Resource machine;
  DeleteExportedMachineRequest request;

  request.SetHost(host);
  request.SetMachine(machine);
  machine.SetName(u"later");

  EXPECT_EQ(
      request.CloneUnit(),
      Typed(u"Rhev::DeleteExportedMachineRequest",
            {{"ExportStorage", NotSet(NewResource)},
             {"Host", Typed(u"Rhev::Server", {{"Address", u"manager"},
                                              {"Credentials", LogonUnit(u"admin", u"secret")}})},
             {"Machine", NewResource}}));
  EXPECT_EQ(request.GetHost().GetCredentials(), (AccessManagement::Logon{u"admin", u"secret"}));
}

TEST(RhevRecord, ReadsAReplyThroughViews) {
  const Unit row = Composite{{"Item", Composite{{"Name", u"web"}}}, {"Description", u"shop"}};
  const ListExportedMachinesResponse reply(Composite{{"Machines", Por::Array{row, row}}});

  const std::vector<MachineInfo> machines = reply.GetMachines();
  ASSERT_EQ(machines.size(), 2u);
  machines[1].GetItem().SetName(u"renamed");

  EXPECT_EQ(machines[0].GetItem().GetName(), u"web");
  EXPECT_EQ(machines[1].GetItem().GetName(), u"renamed");
  EXPECT_EQ(machines[1].GetDescription(), u"shop");
}

TEST(RhevRecord, ReportsFieldsThatAreMissingOrOfAnotherKind) {
  const Unit unit = Composite{{"OverwriteMode", u"both"}, {"Machines", 3u}};

  EXPECT_ERROR(0xFA000D, MachineInfo(unit).GetItem());
  EXPECT_ERROR(0xFA000A, ImportTarget(unit).GetOverwriteMode());
  EXPECT_ERROR(0xFA000A, ImportTarget(unit).SetOverwriteMode(OverwriteMode::Both));
  EXPECT_ERROR(0xFA0001, ListExportedMachinesResponse(unit).GetMachines());
}

}  // namespace
}  // namespace Rhev
