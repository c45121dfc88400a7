/*
 * Ties a retry count and a retry delay into a pair: Validate refuses half a pair by naming the
 * absent option, while GetSettings returns nothing for it, the same answer as for no pair at all.
 */
#include "framework/options/retry_option.h"

#include "framework/utils/parameter_errors.h"

namespace CommandLine {

RetryOption::RetryOption(std::string_view countName, std::string_view delayName)
  : Count(countName), Delay(delayName) {
  Add(Count, Delay);
}

void RetryOption::Validate() const {
  if (Count.IsGiven() && !Delay.IsGiven())
    throw MakeMissingParameterError(Delay.GetName());
  if (Delay.IsGiven() && !Count.IsGiven())
    throw MakeMissingParameterError(Count.GetName());
}

std::optional<RetrySettings> RetryOption::GetSettings() const {
  if (!Count.IsGiven() || !Delay.IsGiven())
    return std::nullopt;
  return RetrySettings{.Count = Count.Value(), .Delay = Delay.Value()};
}

}  // namespace CommandLine
