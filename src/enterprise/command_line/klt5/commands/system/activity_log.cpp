#include "enterprise/command_line/klt5/commands/system/activity_log.h"

#include <functional>
#include <list>

#include "enterprise/command_line/utils/execute_request.h"
#include "interfaces/log_view.h"

namespace CommandLine {
namespace {

using namespace LogViewManagement;

constexpr std::uint32_t PageSize = 32;

/// Runs one request for a page into `rows`. Throws its failure.
using PageReader = std::function<void(const RowSelection& page, std::list<LogRow>& rows)>;

/// A page that is not full is the last: the service's count of all rows is not trusted to end it.
void CopyLogRows(const PageReader& readPage, const Common::Guid& activity, LogFileWriter& log) {
  RowSelection page{
      .Filter = {.JobID = activity}, .AscendingOrder = true, .StartOffset = 0, .Limit = PageSize};
  std::list<LogRow> rows;
  do {
    rows.clear();
    readPage(page, rows);
    for (const LogRow& row : rows)
      log.Write(TextLogData(row));
    page.StartOffset += PageSize;
  } while (rows.size() == PageSize);
}

}  // namespace

void ExportActivityLog(RemoteAccess& target, const Common::Guid& activity, LogFileWriter& log) {
  const auto readPage = [&](const RowSelection& page, std::list<LogRow>& rows) {
    std::uint32_t totalRows = 0;
    Call(target, LogViewManager::MakeGetLogsRequest(page, totalRows, rows));
  };
  CopyLogRows(readPage, activity, log);
}

}  // namespace CommandLine
