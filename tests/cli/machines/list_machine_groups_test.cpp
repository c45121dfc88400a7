#include <functional>
#include <map>
#include <sstream>

#include "base/common/text_conversion.h"
#include "interfaces/group.h"
#include "tests/cli/support/cli_test.h"

namespace Testing {
namespace {

using namespace GroupManagement;
using InstanceManagement::ConditionNode;

constexpr Common::Guid Root = Common::MakeGuid("00000000-0000-0000-0000-111111111111");
constexpr Common::Guid Virtual = Common::MakeGuid("2AD66DA1-1554-45EC-BE7F-5E8E7BEBE2CA");
constexpr Common::Guid Desks = Common::MakeGuid("316E1DFB-0850-4BF9-91EB-6B80D368C870");
constexpr Common::Guid Sales = Common::MakeGuid("5C9B1E2A-0D41-4F3B-8E6A-2B7C9D0E1F32");
constexpr Common::Guid Lab = Common::MakeGuid("A0B1C2D3-E4F5-4607-8899-AABBCCDDEEFF");
constexpr Common::Guid Orphan = Common::MakeGuid("0F1E2D3C-4B5A-4968-8776-655443322110");

const ConditionNode ByOs{u"OperatingSystem", 0, u"Linux"};

/// The server's groups, in the order in which it gives them.
const std::vector<Group> Groups = {
    {.ID = Root, .Name = u"All", .Subgroups = {Desks, Sales}, .Members = {Lab}},
    {.ID = Virtual, .Name = u"VMs", .Condition = {ByOs}, .DynamicMembers = {Lab, Orphan}},
    {.ID = Sales,
     .Name = u"Sales",
     .Description = u"by OU",
     .Condition = {ByOs},
     .Members = {Lab},
     .DynamicMembers = {Lab, Desks}},
    {.ID = Desks,
     .Name = u"Desks",
     .Description = u"front desks",
     .Members = {Lab, Sales, Orphan},
     .DynamicMembers = {Lab}},
    {.Name = u"Nameless", .Condition = {ByOs}},
};

class ListMachineGroups : public CliTest {
protected:
  ListMachineGroups() { Serve(); }

  void Serve() {
    Service.Handle(GroupManager::GetIDs, [](const GroupFilter&, std::list<Common::Guid>& ids) {
      for (const Group& group : Groups)
        ids.push_back(group.ID);
    });
    // Gives them in the order asked for.
    Service.Handle(GroupManager::GetList,
                   [](const std::list<Common::Guid>& ids, std::list<Group>& groups) {
                     for (const Common::Guid& id : ids) {
                       for (const Group& group : Groups)
                         if (group.ID == id)
                           groups.push_back(group);
                     }
                   });
  }

  std::vector<std::list<Common::Guid>> AskedFor() {
    std::vector<std::list<Common::Guid>> asked;
    for (const auto& [ids, groups] : Service.GetCalls(GroupManager::GetList))
      asked.push_back(ids);
    return asked;
  }
};

TEST_F(ListMachineGroups, ListsEveryGroupWithOneCallForAll) {
  const auto run = Halvcmd("list machine_groups --output=raw");

  EXPECT_THAT(run, Succeeded());
  EXPECT_EQ(run.Out,
            "All\t1\tbuilt-in\t\t00000000-0000-0000-0000-111111111111\n"
            "VMs\t2\tbuilt-in\t\t2AD66DA1-1554-45EC-BE7F-5E8E7BEBE2CA\n"
            "Sales\t2\tdynamic\tby OU\t5C9B1E2A-0D41-4F3B-8E6A-2B7C9D0E1F32\n"
            "Desks\t3\tstatic\tfront desks\t316E1DFB-0850-4BF9-91EB-6B80D368C870\n");
  ASSERT_EQ(Service.GetCalls(GroupManager::GetIDs).size(), 1u);
  const auto [filter, ids] = Service.GetCalls(GroupManager::GetIDs).at(0);
  EXPECT_EQ(filter, GroupFilter{});
  // The group that the server lists without an id is none that a command could name.
  EXPECT_THAT(AskedFor(),
              testing::ElementsAre(std::list<Common::Guid>{Root, Virtual, Sales, Desks}));
}

TEST_F(ListMachineGroups, ListsOnlyTheSubgroupsOfTheParent) {
  const auto run = Halvcmd(
      "list machine_groups --output=raw "
      "--parent_id=00000000-0000-0000-0000-111111111111");

  EXPECT_THAT(run, Succeeded());
  EXPECT_EQ(run.Out,
            "Desks\t3\tstatic\tfront desks\t316E1DFB-0850-4BF9-91EB-6B80D368C870\n"
            "Sales\t2\tdynamic\tby OU\t5C9B1E2A-0D41-4F3B-8E6A-2B7C9D0E1F32\n");
  EXPECT_THAT(AskedFor(),
              testing::ElementsAre(testing::SizeIs(4), std::list<Common::Guid>{Desks, Sales}));
}

TEST_F(ListMachineGroups, TheIdOfEachRowGivenBackAsTheParentNamesItsGroup) {
  Service.Succeed(GroupManager::Create);
  const auto listed = Halvcmd("list machine_groups --output=raw");
  ASSERT_THAT(listed, Succeeded());
  std::vector<std::pair<std::string, std::string>> rows;
  std::istringstream lines(listed.Out);
  for (std::string line; std::getline(lines, line);)
    rows.emplace_back(line.substr(0, line.find('\t')), line.substr(line.rfind('\t') + 1));
  ASSERT_EQ(rows.size(), Groups.size() - 1);

  for (std::size_t row = 0; row < rows.size(); ++row) {
    const auto& [name, id] = rows[row];
    SCOPED_TRACE(name);
    std::string subgroups;
    for (const Common::Guid& subgroup : Groups[row].Subgroups) {
      const auto group = std::ranges::find(Groups, subgroup, &Group::ID);
      subgroups += Common::Utf16ToUtf8(group->Name) + ' ';
    }
    const auto children = Halvcmd("list machine_groups --output=raw --parent_id=" + id);
    ASSERT_THAT(children, Succeeded());
    std::string shown;
    std::istringstream childLines(children.Out);
    for (std::string line; std::getline(childLines, line);)
      shown += line.substr(0, line.find('\t')) + ' ';
    EXPECT_EQ(shown, subgroups);

    ASSERT_THAT(Halvcmd("create machine_group --name=New --parent_id=" + id), Succeeded());
    EXPECT_EQ(std::get<1>(Service.GetCalls(GroupManager::Create).back()), Groups[row].ID);
  }
}

TEST_F(ListMachineGroups, AParentThatIsNoGroupHasNoSubgroups) {
  for (const char* parent :
       {"A0B1C2D3-E4F5-4607-8899-AABBCCDDEEFF", "5c9b1e2a-0d41-4f3b-8e6a-2b7c9d0e1f32"}) {
    SCOPED_TRACE(parent);
    const auto run = Halvcmd(std::string("list machine_groups --output=raw --parent_id=") + parent);

    EXPECT_THAT(run, Succeeded());
    EXPECT_EQ(run.Out, "");
  }
  // The first names no group; the second one without subgroups, whose list is asked for all
  // the same.
  EXPECT_THAT(AskedFor(), testing::ElementsAre(testing::SizeIs(4), testing::SizeIs(4),
                                               std::list<Common::Guid>{}));
}

TEST_F(ListMachineGroups, RefusesAParentThatIsNoGuidBeforeAsking) {
  EXPECT_THAT(Halvcmd("list machine_groups --parent_id=Sales"),
              FailedWith(0x1512020, "Parameter 'parent_id' is invalid."));
  EXPECT_TRUE(Service.GetCalls(GroupManager::GetIDs).empty());
}

TEST_F(ListMachineGroups, RefusesRecordsOfGroupsThatWereNotAskedFor) {
  const Group twin{.ID = Sales, .Name = u"Sales twin"};
  const Group lab{.ID = Lab, .Name = u"Lab"};
  const Group nameless{.Name = u"Nameless"};
  const std::string all =
      "'00000000-0000-0000-0000-111111111111', '2AD66DA1-1554-45EC-BE7F-5E8E7BEBE2CA', "
      "'5C9B1E2A-0D41-4F3B-8E6A-2B7C9D0E1F32', '316E1DFB-0850-4BF9-91EB-6B80D368C870'";
  const struct {
    const char* Kind;
    std::string Options;
    std::function<std::list<Group>(const std::list<Common::Guid>&)> Answer;
    Common::ErrorCode Code;
    std::string Refusal;
  } cases[] = {
      {"a twin", "",
       [&](const std::list<Common::Guid>&) {
         return std::list<Group>{Groups[2], twin};
       },
       0xB90403,
       "The service has answered GroupManager.GetList for " + all +
           " with 2 items of '5C9B1E2A-0D41-4F3B-8E6A-2B7C9D0E1F32', and with none of "},
      {"another group", "",
       [&](const std::list<Common::Guid>&) {
         return std::list<Group>{Groups[0], lab};
       },
       0xB90402,
       "The service has answered GroupManager.GetList for " + all +
           " with an item of 'A0B1C2D3-E4F5-4607-8899-AABBCCDDEEFF', which was not asked for"},
      {"a group without an id", "",
       [&](const std::list<Common::Guid>&) {
         return std::list<Group>{Groups[0], nameless};
       },
       0xB90402, "for " + all + " with an item of nothing, which was not asked for"},
      {"a subgroup that the parent does not have",
       "--parent_id=00000000-0000-0000-0000-111111111111",
       [&](const std::list<Common::Guid>& ids) {
         return ids.size() == 2 ? std::list<Group>{Groups[3], lab}
                                : std::list(Groups.begin(), Groups.end() - 1);
       },
       0xB90402,
       "for '316E1DFB-0850-4BF9-91EB-6B80D368C870', '5C9B1E2A-0D41-4F3B-8E6A-2B7C9D0E1F32' with "
       "an item of 'A0B1C2D3-E4F5-4607-8899-AABBCCDDEEFF'"},
  };
  for (const auto& [kind, options, answer, code, refusal] : cases) {
    Service.Handle(GroupManager::GetList, [&](const std::list<Common::Guid>& ids,
                                              std::list<Group>& groups) { groups = answer(ids); });
    const auto run = Halvcmd("list machine_groups --output=raw " + options);
    EXPECT_THAT(run, FailedWith(code, refusal)) << kind;
    EXPECT_EQ(run.Out, "") << kind;
  }
}

TEST_F(ListMachineGroups, PrintsNothingWhenTheServerFails) {
  const Binding::MethodDescription* const methods[] = {&GroupManager::GetIDs,
                                                       &GroupManager::GetList};
  for (const auto* method : methods) {
    Serve();
    Service.Fail(*method, Common::Error(0x40011, u"No groups here."));

    const auto run = Halvcmd("list machine_groups --output=raw");

    EXPECT_THAT(run, FailedWith(0x40011, "No groups here."));
    EXPECT_EQ(run.Out, "");
  }
}

}  // namespace
}  // namespace Testing
