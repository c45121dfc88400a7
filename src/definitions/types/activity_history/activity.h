#pragma once

#include <cstdint>
#include <string_view>

// The fixed values of an activity's row and of its control messages; see docs/wire.md.

namespace Tol {

inline constexpr std::u16string_view ActivityType = u"Tol::History::Plain::Activity";

/// "Details.Specific" of the work that users ask for, as against the service's own.
inline constexpr std::u16string_view BusinessActivity = u"Business";

namespace ActivityState {
inline constexpr std::uint32_t Running = 1;
inline constexpr std::uint32_t Paused = 2;
inline constexpr std::uint32_t Waiting = 3;
inline constexpr std::uint32_t WaitingForChildren = 4;
inline constexpr std::uint32_t Completed = 5;
}  // namespace ActivityState

// The "Action" of a Decision.
inline constexpr std::uint32_t StopAction = 1;
inline constexpr std::uint32_t AnswerAction = 2;

}  // namespace Tol
