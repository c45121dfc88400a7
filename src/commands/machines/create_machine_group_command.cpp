#include <list>
#include <utility>
#include <vector>

#include "base/common/format.h"
#include "commands/machines/built_in_groups.h"
#include "commands/machines/executors.h"
#include "framework/addons_common/executor_of.h"
#include "framework/options/option_checks.h"
#include "framework/options/value_options.h"
#include "framework/utils/error_codes.h"
#include "framework/utils/execute_request.h"
#include "framework/utils/parameter_errors.h"
#include "framework/utils/string_utils.h"
#include "interfaces/group.h"
#include "messages/machine_commands.h"
#include "messages/options.h"

namespace CommandLine {
namespace {

using namespace GroupManagement;

/// What a criterion's first value may be, and the condition that it makes.
struct CriterionType {
  std::string_view Keyword;
  std::u16string_view Condition;
};

constexpr CriterionType CriterionTypes[] = {
    {"os", u"OperatingSystem"},
    {"ou", u"OrganizationUnit"},
    {"ip", u"IP"},
};

constexpr std::u16string_view CriterionKeywords[] = {u"os", u"ou", u"ip"};

/// "--criterion=TYPE,VALUE[,...]": each one given is a criterion of its own, in the order given.
class CriteriaOption final : public OptionConsumer {
public:
  bool Consume(const CommandOption& option) override {
    TextListOption criterion{Name, "c", IfEmpty::Refuse, Repeats::Allow};
    if (!criterion.Consume(option))
      return false;
    Given.push_back({criterion.Value(), criterion.ShownAt(0)});
    return true;
  }

  static constexpr std::string_view Name = "criterion";
  /// Each criterion as typed, and its type as the line shows it.
  std::vector<std::pair<std::vector<Common::TypedText>, Common::ShownValue>> Given;
};

/// The type's condition, and a node for each value after it. The values go as they are: the
/// management server reads them.
std::list<InstanceManagement::ConditionNode> MakeConditions(
    const std::vector<Common::TypedText>& criterion, const Common::ShownValue& shownType) {
  const auto notProvided = [] {
    return Common::Error(Code::MissingArgument,
                         Format(Msg::ParameterNotProvided, CriteriaOption::Name));
  };
  if (criterion.empty())
    throw notProvided();
  const std::u16string& type = criterion.front().Typed();
  const auto known = std::ranges::find_if(CriterionTypes, [&](const CriterionType& candidate) {
    return Utils::EqualsIgnoreCaseUtf8(type, candidate.Keyword);
  });
  if (known == std::end(CriterionTypes))
    throw MakeInvalidValueErrorWithChoices(shownType, CriterionKeywords);
  // A type alone would make a static group of what was meant to be a dynamic one.
  if (criterion.size() < 2)
    throw notProvided();

  std::list<InstanceManagement::ConditionNode> nodes;
  for (auto value = criterion.begin() + 1; value != criterion.end(); ++value)
    nodes.push_back({.ParameterName = std::u16string(known->Condition),
                     .Operation = 0,
                     .Value = value->Typed()});
  return nodes;
}

struct CreateMachineGroupOptions {
  explicit CreateMachineGroupOptions(OptionSource& source) {
    TextOption description{"description", IfEmpty::Keep};
    CriteriaOption criteria;
    Consume(source, Name, Parent, description, criteria);
    RequireNonEmpty(Name);
    Description = description.ValueOr({}).Typed();
    for (const auto& [criterion, shownType] : criteria.Given) {
      Conditions.splice(Conditions.end(), MakeConditions(criterion, shownType));
    }
  }

  /// The root group for none, or for the all-zero GUID.
  Common::Guid GetParent() const {
    const Common::Guid parent = Parent.ValueOr({});
    return parent.IsNull() ? RootGroup : parent;
  }

  TextOption Name{"name"};
  StrictGuidOption Parent{"parent_id"};
  std::u16string Description;
  std::list<InstanceManagement::ConditionNode> Conditions;
};

class CreateMachineGroupCommand final : public CommandWith<CreateMachineGroupOptions> {
public:
  using CommandWith::CommandWith;

  void Run(RemoteAccess& target, JobExecutionHandler&) const {
    // The parent goes beside the group, not in it.
    Group group{.Type = 1,
                .Name = Options.Name.Value().Typed(),
                .Description = Options.Description,
                .Condition = Options.Conditions};
    Call(target, GroupManager::MakeCreateRequest(group, Options.GetParent()));
    // The server gives the group back as it stored it: under another name it is not the group
    // asked for. It cannot be taken back, so the error says what came.
    if (group.Name != Options.Name.Value())
      throw Common::Error(Code::AnswerContradicted,
                          Common::Format(Msg::GroupCreatedAsAnother, Options.Name.Shown(),
                                         group.Name, Common::GuidToText(group.ID)));
  }
};

}  // namespace

constexpr ExecutorEntry CreateMachineGroupExecutor = ExecutorOf<CreateMachineGroupCommand, [] {
  return ExecutorInfo{.Name = "CreateMachineGroupExecutor",
                      .Words = {"create", "machine_group"},
                      .Description = Msg::CreateMachineGroupDescription,
                      .Parameters = Msg::CreateMachineGroupParameters,
                      .Further = "criterion",
                      .Hidden = true};
}>();

}  // namespace CommandLine
