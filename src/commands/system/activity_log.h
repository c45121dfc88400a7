#pragma once

#include "base/common/guid.h"
#include "command_shared/event_log/log_file_writer.h"
#include "framework/host_api/remote_access.h"

namespace CommandLine {

/// The longest log that is copied, in rows: about 2 GB in the file. No activity logs so much, and
/// a service that answers without end is stopped there.
inline constexpr std::uint32_t MaxActivityLogRows = 10'000'000;

/// Copies the log of one activity into the writer, in the service's ascending order, one page of
/// rows after the other, each written before the next is asked for; so only one page is ever held.
/// Nothing is shown of the calls. A page that fails is thrown, and the rows of the pages before it
/// have been written. So is a full page that does not move the log on, as it lies where the
/// service's own count says that the log has ended, and a count beyond MaxActivityLogRows. Since
/// every page with rows starts within the count, no more than MaxActivityLogRows and a page are
/// ever copied. A page is held to what was asked before any row of it is written: one of more
/// rows than asked, with a row of another activity, or with a row dated before the row before it,
/// is thrown, and so is a log that ends before it has reached the most rows that the service has
/// counted.
void ExportActivityLog(RemoteAccess& target, const Common::Guid& activity, LogFileWriter& log);

}  // namespace CommandLine
