#pragma once

#include <optional>
#include <string>

#include "tests/support/fake_service/system/activity_logs.h"

namespace Sample {

/// A small zip file that holds a made-up report of the machine.
std::string MakeSystemReport();

/// A row of the activity's log, as its log view shows it; of now, unless a time is given.
void AddLogRow(Fake::ActivityLogs& logs, const Common::Guid& activity, std::u16string message,
               bool isError = false, std::optional<std::int64_t> time = {});

}  // namespace Sample
