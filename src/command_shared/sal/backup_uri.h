#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

// A backup's URI is a locator of four components, "arl:/<location>/.../.../<backup id>", alone or
// after its archive and a '#'.

namespace CommandLine {

struct ArchiveBackupUri {
  std::u16string_view Archive;
  std::u16string_view Backup;
};

/// Cuts the text at its last '#'. Nothing unless text precedes that, and a locator follows it.
std::optional<ArchiveBackupUri> SplitArchiveBackupUri(std::u16string_view uri);

/// The backup's id, by which users name it. Empty unless the locator has exactly four components.
std::u16string GetBackupLocatorComponent(std::u16string_view uri);

/// The id of the location in the first locator anywhere in the text; nothing without a locator.
std::optional<std::string> ParseArchiveLocationUri(std::u16string_view text);

/// The first of the URIs that has the id, in exactly this letter case; for an empty id, the last.
/// Throws Code::NoBackups when there are none, and Code::BackupNotFound when none has the id.
std::u16string GetSliceURIBySliceID(std::u16string_view id, std::span<const std::u16string> uris);

}  // namespace CommandLine
