#include "host/activities/activity_hold.h"

#include <ctime>

#include "base/common/format.h"
#include "framework/utils/service_clock.h"
#include "framework/utils/time_text.h"
#include "host/error_codes.h"
#include "messages/host.h"

namespace Host {

using Common::Error;

std::int64_t SecondsNow() {
  return std::time(nullptr);
}

Error Refuse(const ActivityHold& hold, const ActivityRow& row) {
  using CommandLine::Utils::FormatDateTime;
  if (row.Id != hold.Activity)
    return Error(Code::ActivityContradicted,
                 Format(Msg::OtherActivityShown, hold.Activity, row.Id));
  if (hold.Task && row.Task && *row.Task != *hold.Task)
    return Error(Code::ActivityContradicted,
                 Format(Msg::RunOfOtherTask, *hold.Task, row.Id, *row.Task));
  if (!hold.AskedAt)
    return {};
  // Work asked for cannot have begun, let alone ended, before it was asked for.
  const std::int64_t earliest = *hold.AskedAt - CommandLine::Utils::ServiceClockAllowance.count();
  if (row.FinishTime != 0 && row.FinishTime < earliest)
    return Error(Code::ActivityContradicted,
                 Format(Msg::ActivityEndedBeforeAsked, row.Id, FormatDateTime(row.FinishTime),
                        FormatDateTime(*hold.AskedAt)));
  if (row.StartTime != 0 && row.StartTime < earliest)
    return Error(Code::ActivityContradicted,
                 Format(Msg::ActivityBeganBeforeAsked, row.Id, FormatDateTime(row.StartTime),
                        FormatDateTime(*hold.AskedAt)));
  return {};
}

}  // namespace Host
