#include "commands/plans/plan_information.h"

#include <algorithm>
#include <iterator>
#include <set>
#include <span>

#include "command_shared/listing/query_filter.h"
#include "framework/options/keyword_option.h"
#include "framework/report_reading/report_reading.h"
#include "framework/utils/error_codes.h"
#include "framework/utils/time_text.h"
#include "messages/report_reads.h"
#include "remoting/dml/view_spec.h"

namespace CommandLine {
namespace {

using Gtob::Dto::Protection;
using Gtob::Dto::ProtectionView;
using Gtob::Dto::Plain::ProtectionPlan;

constexpr ReportKey<ProtectionView, Common::Guid> ProtectionsOfPlan{
    Protection::PlanIDKey(), &ProtectionView::PlanID, Msg::ProtectionWord, Msg::PlanIdWord};

/// Where a plan was made: a management server's own plans have this origin.
constexpr std::uint32_t CentralizedOrigin = 2;

struct StatusWords {
  std::uint32_t Status;
  std::u16string_view State;
  std::u16string_view Result;
};

// Code 5 shows as "idle", though the filter "idle" does not select it.
constexpr StatusWords Statuses[] = {
    {0, u"idle", u"ok"},       {5, u"idle", u"unknown"}, {10, u"idle", u"ok"},
    {20, u"idle", u"warning"}, {30, u"idle", u"error"},  {40, u"waiting", u"ok"},
    {50, u"running", u"ok"},   {60, u"waiting", u"ok"},  {70, u"need_interaction", u"ok"},
};

/// Constants, so that no start builds them.
using Codes = std::span<const std::uint32_t>;

constexpr std::uint32_t IdleCodes[] = {10, 30, 20, 0};
constexpr std::uint32_t NeedInteractionCodes[] = {70};
constexpr std::uint32_t WaitingCodes[] = {40, 60};
constexpr std::uint32_t RunningCodes[] = {50};

constexpr Keyword<Codes> StateFilterWords[] = {
    {u"idle", IdleCodes},
    {u"need_interaction", NeedInteractionCodes},
    {u"waiting", WaitingCodes},
    {u"running", RunningCodes},
};

constexpr std::uint32_t OkCodes[] = {10, 0, 70, 50, 40, 60};
constexpr std::uint32_t WarningCodes[] = {20};
constexpr std::uint32_t UnknownCodes[] = {5};
constexpr std::uint32_t ErrorStatusCodes[] = {30};

constexpr Keyword<Codes> StatusFilterWords[] = {
    {u"ok", OkCodes},
    {u"warning", WarningCodes},
    {u"unknown", UnknownCodes},
    {u"error", ErrorStatusCodes},
};

const StatusWords* FindStatus(std::uint32_t status) {
  const auto found = std::ranges::find(Statuses, status, &StatusWords::Status);
  return found == std::end(Statuses) ? nullptr : found;
}

template <std::size_t Count>
Codes WordToCodes(const Keyword<Codes> (&words)[Count], std::u16string_view word) {
  if (const auto codes = FindKeyword(words, word))
    return *codes;
  throw Common::Error(Code::InvalidArgument);
}

/// The codes that the filter's values select, all of them; nothing when it lets every code pass.
template <std::size_t Count>
std::optional<std::set<std::uint32_t>> CollectCodes(const TextListOption& option,
                                                    const Keyword<Codes> (&words)[Count]) {
  std::set<std::uint32_t> codes;
  bool restricts = false;
  ForEachFilterValue(option, [&](std::u16string_view value, const Common::ShownOnAsking&) {
    restricts = true;
    const Codes selected = WordToCodes(words, value);
    codes.insert(selected.begin(), selected.end());
  });
  if (!restricts)
    return std::nullopt;
  return codes;
}

std::optional<std::set<std::uint32_t>> Combine(std::optional<std::set<std::uint32_t>> states,
                                               std::optional<std::set<std::uint32_t>> statuses) {
  if (!states || !statuses)
    return states ? states : statuses;
  std::set<std::uint32_t> both;
  std::ranges::set_intersection(*states, *statuses, std::inserter(both, both.end()));
  return both;
}

}  // namespace

std::u16string ProtectionStatusToStateText(std::uint32_t status) {
  const StatusWords* words = FindStatus(status);
  return words ? std::u16string(words->State) : std::u16string();
}

std::u16string ProtectionStatusToStatusText(std::uint32_t status) {
  const StatusWords* words = FindStatus(status);
  return words ? std::u16string(words->Result) : std::u16string();
}

Por::Unit MakeProtectionPattern(OptionSource& source) {
  TextListOption users{"filter_user", Repeats::Allow};
  TextListOption states{"filter_state", Repeats::Allow};
  TextListOption statuses{"filter_status", Repeats::Allow};
  Consume(source, users, states, statuses);

  Por::Unit pattern = Por::MakePattern(Protection::TypeName());
  if (auto owners = ValueIn<std::u16string, KeepOptionText>(users))
    pattern[Protection::OwnerKey()].MatchTraitPattern(std::move(*owners));
  const auto stateCodes = CollectCodes(states, StateFilterWords);
  const auto statusCodes = CollectCodes(statuses, StatusFilterWords);
  // An empty set is sent as it is: it selects no protection, as neither filter would pass one.
  if (const auto codes = Combine(stateCodes, statusCodes))
    pattern[Protection::StatusKey()].MatchTraitPattern(Por::MakeValueInConstraint(*codes));
  return pattern;
}

Por::Unit MakePlansQuery(bool onManagementServer) {
  Por::Unit pattern = Por::MakePattern(ProtectionPlan::TypeName());
  if (onManagementServer)
    pattern[ProtectionPlan::OriginKey()] = CentralizedOrigin;
  return pattern;
}

PlanInformation BuildPlanInformation(const Gtob::Dto::Plain::ManagedPlanRowView& plan,
                                     const Por::Unit& protections, RemoteAccess& target, bool utc) {
  PlanInformation info{
      .Name = std::u16string(plan.Name().value_or(u"")),
      .User = std::u16string(plan.Options().CommonParameters().Account().UserName().value_or(u""))};
  const auto id = plan.ID();
  if (!id)
    return info;
  if (const auto enabled = plan.Enabled())
    info.Enabled = *enabled != 0;
  info.Guid = Common::GuidToText(*id);

  const auto formatTime = utc ? Utils::FormatDateTimeUtc : Utils::FormatDateTime;
  // A protection of another plan would show its state as this plan's.
  for (const Por::Unit& row : ReadRowsOf(target, protections, ProtectionsOfPlan, *id)) {
    const ProtectionView protection(row);
    info.Found = true;
    if (const auto status = protection.Status()) {
      info.State = ProtectionStatusToStateText(*status);
      info.Status = ProtectionStatusToStatusText(*status);
    }
    if (const auto started = protection.LastStartTime())
      info.LastStart = formatTime(*started);
    if (const auto next = protection.NextStartTime().Time())
      info.NextStart = formatTime(*next);
    if (const auto owner = protection.Owner())
      info.User = *owner;
  }
  return info;
}

}  // namespace CommandLine
