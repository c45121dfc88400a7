#include "commands/system/activity_log.h"

#include <algorithm>
#include <list>

#include "base/common/format.h"
#include "framework/utils/error_codes.h"
#include "framework/utils/execute_request.h"
#include "interfaces/log_view.h"
#include "messages/system_commands.h"
#include "requests/binding/error_codes.h"

namespace CommandLine {

using namespace LogViewManagement;
using Common::Error;

namespace {

constexpr std::uint32_t PageSize = 32;

}  // namespace

// A page that is not full is the last. A full one where the service's own count says that the log
// has ended does not move the log on, and is an error, as is a count beyond MaxActivityLogRows:
// else a service that always answers in full would have the file grow until the disk is full.
//
// A page that holds the rows of the page before it is no such sign: a log may hold one row many
// times over, and a row carries nothing that is its own. What a page is held to is what was asked:
// no more rows than its limit, each of the activity asked, and, once the log ends, at least as many
// rows as the service has counted. A log that ends short of its count has lost rows on the way.
// And the log was asked for in its order: a row dated before the one written last, on its page or
// on the page before, is no row of this log where it stands.
void ExportActivityLog(RemoteAccess& target, const Common::Guid& activity, LogFileWriter& log) {
  RowSelection page{
      .Filter = {.JobID = activity}, .AscendingOrder = true, .StartOffset = 0, .Limit = PageSize};
  std::list<LogRow> rows;
  std::uint64_t copied = 0;
  // The most that any answer has counted: a log does not lose rows while it is read.
  std::uint32_t counted = 0;
  // The time of the last row held, and its number from 1.
  std::int64_t lastTime = 0;
  do {
    rows.clear();
    std::uint32_t totalRows = 0;
    Call(target, LogViewManager::MakeGetLogsRequest(page, totalRows, rows));
    if (totalRows > MaxActivityLogRows)
      throw Error(Code::LogTooLong, Format(Msg::GetLogTooLong, totalRows, MaxActivityLogRows));
    if (rows.size() > page.Limit) {
      throw Error(Code::LogPageContradicted,
                  Format(Msg::GetLogPageTooLong, page.Limit, page.StartOffset + 1, rows.size()));
    }
    // The whole page is held before any row of it is written.
    std::uint64_t number = copied;
    for (const LogRow& row : rows) {
      if (row.JobID != activity)
        throw Error(Binding::Code::AnswerOfAnotherKey,
                    Format(Msg::GetLogRowOfOtherActivity, activity, row.JobID));
      if (++number > 1 && row.Time < lastTime)
        throw Error(Code::LogPageContradicted, Format(Msg::GetLogBackInTime, number, number - 1));
      lastTime = row.Time;
    }
    // Rows that come while the service counts them could make a short page seem to lie beyond its
    // count; only a full one keeps the copy going.
    if (rows.size() == PageSize && page.StartOffset >= totalRows) {
      throw Error(Code::LogNotAdvancing,
                  Format(Msg::GetLogBeyondItsEnd, page.StartOffset + 1, totalRows));
    }
    counted = std::max(counted, totalRows);
    for (const LogRow& row : rows)
      log.Write(TextLogData(row));
    copied += rows.size();
    page.StartOffset += PageSize;
  } while (rows.size() == PageSize);
  if (copied < counted)
    throw Error(Code::LogPageContradicted, Format(Msg::GetLogEndsShort, copied, counted));
}

}  // namespace CommandLine
