#include "enterprise/command_line/klt5/commands/system/activity_log.h"

#include <list>

#include "enterprise/command_line/utils/execute_request.h"
#include "interfaces/log_view.h"

namespace CommandLine {

using namespace LogViewManagement;

namespace {

constexpr std::uint32_t PageSize = 32;

}  // namespace

// A page that is not full is the last: the service's count of all rows does not end the copy.
void ExportActivityLog(RemoteAccess& target, const Common::Guid& activity, LogFileWriter& log) {
  RowSelection page{
      .Filter = {.JobID = activity}, .AscendingOrder = true, .StartOffset = 0, .Limit = PageSize};
  std::list<LogRow> rows;
  do {
    rows.clear();
    std::uint32_t totalRows = 0;
    Call(target, LogViewManager::MakeGetLogsRequest(page, totalRows, rows));
    for (const LogRow& row : rows)
      log.Write(TextLogData(row));
    page.StartOffset += PageSize;
  } while (rows.size() == PageSize);
}

}  // namespace CommandLine
