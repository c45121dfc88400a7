#include "commands/activities/activity_state_convert.h"

#include "definitions/types/activity_history/activity.h"
#include "framework/options/keyword_option.h"

namespace CommandLine {
namespace {

constexpr Keyword<std::uint32_t> States[] = {
    {u"running", Tol::ActivityState::Running},
    {u"paused", Tol::ActivityState::Paused},
    {u"waiting", Tol::ActivityState::Waiting},
    {u"waiting_for_children", Tol::ActivityState::WaitingForChildren},
    {u"completed", Tol::ActivityState::Completed},
};

}  // namespace

std::u16string_view StateToString(std::uint32_t state) {
  for (const auto& [word, value] : States) {
    if (value == state)
      return word;
  }
  return {};
}

std::uint32_t StringToState(std::u16string_view word) {
  if (const auto state = FindKeyword(States, word))
    return *state;
  throw Common::Error(Code::InvalidArgument);
}

}  // namespace CommandLine
