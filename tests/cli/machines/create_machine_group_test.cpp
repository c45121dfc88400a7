#include "interfaces/group.h"
#include "tests/cli/support/cli_test.h"

namespace Testing {
namespace {

using namespace GroupManagement;
using InstanceManagement::ConditionNode;

constexpr Common::Guid Root = Common::MakeGuid("00000000-0000-0000-0000-111111111111");

class CreateMachineGroup : public CliTest {
protected:
  CreateMachineGroup() { Service.Succeed(GroupManager::Create); }

  /// The group and the parent of the last Create that was sent.
  std::pair<Group, Common::Guid> Sent() {
    const auto calls = Service.GetCalls(GroupManager::Create);
    if (calls.empty())
      return {};
    const auto [group, parent] = calls.back();
    return {group, parent};
  }
};

TEST_F(CreateMachineGroup, AGroupWithoutCriteriaIsStaticUnderTheParentGiven) {
  const struct {
    std::string_view Parent;
    Common::Guid Sent;
  } cases[] = {
      {"", Root},
      {" --parent_id=00000000-0000-0000-0000-000000000000", Root},
      {" --parent_id=9d8cd6cc-812c-4719-920B-65182440B9F2",
       Common::MakeGuid("9D8CD6CC-812C-4719-920B-65182440B9F2")},
  };
  std::size_t sent = 0;
  for (const auto& [option, parent] : cases) {
    SCOPED_TRACE(option);
    const auto run = Halvcmd("create machine_group --name=Servers" + std::string(option));

    EXPECT_THAT(run, Succeeded());
    EXPECT_EQ(run.Out, "");
    EXPECT_EQ(Service.GetCalls(GroupManager::Create).size(), ++sent);
    EXPECT_EQ(Sent(), std::pair(Group{.Type = 1, .Name = u"Servers"}, parent));
  }
}

TEST_F(CreateMachineGroup, ACriterionGivesANodeForEachValueAfterItsType) {
  EXPECT_THAT(Halvcmd("create machine_group --name=Desks '--description=all desks' "
                      "'--criterion=os,Windows 7,Windows XP'"),
              Succeeded());

  const auto [group, parent] = Sent();
  EXPECT_EQ(group, (Group{.Type = 1,
                          .Name = u"Desks",
                          .Description = u"all desks",
                          .Condition = {{u"OperatingSystem", 0, u"Windows 7"},
                                        {u"OperatingSystem", 0, u"Windows XP"}}}));
  EXPECT_EQ(parent, Root);
}

TEST_F(CreateMachineGroup, EachCriterionAddsItsNodesInTheOrderGiven) {
  EXPECT_THAT(Halvcmd("create machine_group --name=Sales --criterion=OU,Sales,include_childs "
                      "-c=Ip,10.0.0.0/24,10.1.0.1-10.1.0.9"),
              Succeeded());

  const auto [group, parent] = Sent();
  EXPECT_EQ(group.Condition, (std::list<ConditionNode>{{u"OrganizationUnit", 0, u"Sales"},
                                                       {u"OrganizationUnit", 0, u"include_childs"},
                                                       {u"IP", 0, u"10.0.0.0/24"},
                                                       {u"IP", 0, u"10.1.0.1-10.1.0.9"}}));
}

TEST_F(CreateMachineGroup, RefusesWhatItCannotSendBeforeSendingAnything) {
  const struct {
    std::string_view Options;
    Common::ErrorCode Code;
    std::string_view Text;
  } cases[] = {
      {"", 0x1512010, "Parameter 'name' is not defined."},
      {"--name=", 0x1510042, "Value of parameter 'name' is empty."},
      {"--name=a --parent_id=9d8cd6cc-812c", 0x1512020, "Parameter 'parent_id' is invalid."},
      {"--name=a --parent_id={9d8cd6cc-812c-4719-920b-65182440b9f2}", 0x1510055, ""},
      {"--name=a --criterion=cpu,x86", 0x151201F,
       "Value 'cpu' is invalid. Valid values are 'os, ou, ip'."},
      {"--name=a -c=os,Linux --criterion=cpu", 0x151201F, "Value 'cpu' is invalid."},
      {"--name=a -c=os,Linux --criterion=ip", 0x1510038, "Parameter 'criterion' is not provided."},
      {"--name=a --criterion=", 0x1510042, "Value of parameter 'criterion' is empty."},
  };
  for (const auto& [options, code, text] : cases) {
    SCOPED_TRACE(options);
    EXPECT_THAT(Halvcmd("create machine_group " + std::string(options)), FailedWith(code, text));
  }
  EXPECT_TRUE(Service.GetCalls(GroupManager::Create).empty());
}

TEST_F(CreateMachineGroup, FailsWhenTheServerAnswersThatItCreatedAnotherGroup) {
  Service.Handle(GroupManager::Create, [](Group& group, const Common::Guid&) {
    group = {.ID = Common::MakeGuid("A0B1C2D3-E4F5-4607-8899-AABBCCDDEEFF"), .Name = u"Desks"};
  });

  EXPECT_THAT(Halvcmd("create machine_group --name=Servers"),
              FailedWith(0x1512071,
                         "Asked to create the machine group 'Servers', the server "
                         "answers that it has created the group 'Desks' "
                         "(A0B1C2D3-E4F5-4607-8899-AABBCCDDEEFF)"));
}

TEST_F(CreateMachineGroup, FailsWithTheServersRefusal) {
  Service.Fail(GroupManager::Create, Common::Error(0x40011, u"The name is taken."));

  EXPECT_THAT(Halvcmd("create machine_group --name=Servers"),
              FailedWith(0x40011, "The name is taken."));
}

}  // namespace
}  // namespace Testing
