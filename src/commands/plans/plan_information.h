#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/por/unit.h"
#include "framework/host_api/option_source.h"
#include "framework/host_api/remote_access.h"
#include "types/protection_state.h"

// What the plans listing of a managed machine shows of a plan. Its state, status, times and user
// are not the plan's own: they come from the plan's protections, which the filters select.

namespace CommandLine {

/// The words of a protection's status code; empty for a code that neither table knows.
std::u16string ProtectionStatusToStateText(std::uint32_t status);
std::u16string ProtectionStatusToStatusText(std::uint32_t status);

/// Reads "--filter_user", "--filter_state" and "--filter_status", and gives the pattern of the
/// protections that they let pass. A state and a status filter that share no code select none.
Por::Unit MakeProtectionPattern(OptionSource& source);

/// The plans of the target; on a management server only those that were made there.
Por::Unit MakePlansQuery(bool onManagementServer);

/// The cells of a plan's row. A text is empty when nothing tells it.
struct PlanInformation {
  std::u16string Name;
  std::u16string State;
  std::u16string Status;
  std::u16string LastStart;
  std::u16string User;
  std::u16string Guid;
  std::u16string NextStart;
  /// Whether a protection of the plan passed the filters; a plan without one is not shown.
  bool Found = false;
  /// A plan that does not say counts as enabled.
  bool Enabled = true;
};

/// Reads the plan's protections that `protections` selects. Where several tell a field, the last
/// one wins. Throws the failure of that report, so that no plan goes missing from a listing that
/// succeeds, and a protection of another plan (Code::AnswerContradicted).
PlanInformation BuildPlanInformation(const Gtob::Dto::Plain::ManagedPlanRowView& plan,
                                     const Por::Unit& protections, RemoteAccess& target, bool utc);

}  // namespace CommandLine
