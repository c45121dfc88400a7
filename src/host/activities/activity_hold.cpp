#include "host/activities/activity_hold.h"

#include "base/common/format.h"
#include "data/por/masked_copy.h"
#include "host/error_codes.h"
#include "messages/host.h"

namespace Host {

using Common::Error;

Por::Unit HeldArgument(const Por::Unit* argument) {
  return argument ? Por::Util::MaskedCopy(*argument) : Por::Unit();
}

Error Refuse(const ActivityHold& hold, const ActivityRow& row) {
  if (row.Id != hold.Activity)
    return Error(Code::ActivityContradicted,
                 Format(Msg::OtherActivityShown, hold.Activity, row.Id));
  if (hold.Task) {
    // A run that names no task cannot be told from the run of another.
    if (!row.Task)
      return Error(Code::ActivityContradicted, Format(Msg::RunWithoutTask, row.Id, *hold.Task));
    if (*row.Task != *hold.Task)
      return Error(Code::ActivityContradicted,
                   Format(Msg::RunOfOtherTask, *hold.Task, row.Id, *row.Task));
  }
  if (hold.Argument) {
    if (!row.Argument)
      return Error(Code::ActivityContradicted, Format(Msg::ActivityWithoutArgument, row.Id));
    if (HeldArgument(&*row.Argument) != *hold.Argument)
      return Error(Code::ActivityContradicted, Format(Msg::ActivityOfOtherArgument, row.Id));
  }
  return {};
}

}  // namespace Host
