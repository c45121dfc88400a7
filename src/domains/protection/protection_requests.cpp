/*
 * Assembles the argument of an immediate backup and the call that deletes a plan. For a backup,
 * the method is read and checked first; MakeStartArgument then nests the backup's data in a start
 * argument, which goes beside the whole plan in a session composite.
 */
#include "domains/protection/protection_requests.h"

#include "domains/protection/backup_method.h"
#include "interfaces/message_processor.h"
#include "types/protection_run.h"

namespace Gtob {

namespace {

using namespace Protection::Plain;

constexpr Common::Guid BackupRequestType = Common::MakeGuid("F30407D6-601F-11E0-9C67-FF46DFD72085");
constexpr Common::Guid DeletePlanCommandId =
    Common::MakeGuid("C006D24E-E6ED-494A-9789-237CD3A814E7");

Por::Unit MakeStartArgument(const Common::Guid& plan, const BackupMethodKind& kind) {
  BackupRequestData backup;
  backup.SetSchedule(plan);
  backup.SetModel(plan);
  backup.SetBackupMethod(kind.Type);
  backup.SetDataType(kind.DataType);
  backup.SetBackupLevel(0);

  StartProtectionArgument start;
  start.SetSchedule(plan);
  ProtectionRequestData request = start.GetRequestData();
  request.SetType(BackupRequestType);
  request.SetBody(backup.CloneUnit());
  // Cloned last, because the type and body set through `request` reach the result only by way of
  // `start`.
  return start.CloneUnit();
}

}  // namespace

Por::SharedUnit MakeProtectionNowRequest(const Por::Unit& planData) {
  const BackupMethodKind kind = GetBackupMethod(planData).GetKind();

  // Sent with the keys of a session but none of its traits, so it is not built as a record.
  Por::Unit session = Por::Composite();
  session.AddProperty(ProtectionSession::ArgumentsKey(),
                      MakeStartArgument(planData.Get<Common::Guid>("ID"), kind));
  // The second AddProperty applies to the plan just added, so the mark lands on the plan inside
  // the session and not on the session itself.
  session.AddProperty(ProtectionSession::ProtectionPlanDataKey(), planData)
      .AddProperty("IsTemporary", true);
  return Por::Share(std::move(session));
}

Binding::RequestPtr MakeDeletePlanRequest(const Common::Guid& plan, Common::Guid& activity) {
  // The reply writes to `activity`, so the variable must stay alive until the reply has come.
  return Tol::MessageProcessor::MakeProcessRequest(
      {.Command = DeletePlanCommandId, .Argument = Por::Share(plan)}, activity);
}

}  // namespace Gtob
