#include "domains/data_management/reindex_archive.h"

namespace DMS {

namespace {

constexpr Common::Guid ReindexArchiveCommandId =
    Common::MakeGuid("DCEA4CED-01A8-4D40-8EBA-D7EEEF96764C");

}  // namespace

Tol::CommandMessage MakeReindexArchiveMessage(const ReindexArchiveCommand::Request& request) {
  return {.Command = ReindexArchiveCommandId,
          .Argument = Por::Share(request.CloneUnit()),
          .ForceQueue = Common::GuidToText(Common::CreateGuid())};
}

}  // namespace DMS
