#pragma once

#include "core/common/guid.h"
#include "enterprise/command_line/event_log/log_file_writer.h"
#include "enterprise/command_line/host_api/remote_access.h"

namespace CommandLine {

/// Copies the log of one activity into the writer, in the service's ascending order, one page of
/// rows after the other, each written before the next is asked for; so only one page is ever held.
/// Nothing is shown of the calls. A page that fails is thrown, and the rows of the pages before it
/// have been written.
void ExportActivityLog(RemoteAccess& target, const Common::Guid& activity, LogFileWriter& log);

}  // namespace CommandLine
