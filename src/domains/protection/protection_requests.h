#pragma once

#include "data/por/unit.h"
#include "requests/binding/request.h"

namespace Gtob {

/// The argument of the command that backs up at once: the plan, marked temporary, as
/// "ProtectionPlanData", and what starts one backup of it as "Arguments". Throws when the plan has
/// no "ID", and as GetBackupMethod does.
Por::SharedUnit MakeProtectionNowRequest(const Por::Unit& planData);

/// The call that starts the deletion of a plan. Its reply sets `activity`.
Binding::RequestPtr MakeDeletePlanRequest(const Common::Guid& plan, Common::Guid& activity);

}  // namespace Gtob
