#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "tests/support/fake_service/system/activity_logs.h"

namespace Sample {

/// A small zip file that holds a made-up report of the machine of that name.
std::string MakeSystemReport(std::u16string_view machine);

/// A row of the activity's log on the machine of that name, as its log view shows it; of now,
/// unless a time is given.
void AddLogRow(Fake::ActivityLogs& logs, std::u16string_view machine, const Common::Guid& activity,
               std::u16string message, bool isError = false, std::optional<std::int64_t> time = {});

}  // namespace Sample
