#pragma once

#include "framework/options/archive_content_options.h"
#include "framework/options/bool_options.h"
#include "framework/options/credentials_option.h"
#include "framework/options/priority_option.h"
#include "framework/options/retry_option.h"
#include "framework/options/speed_option.h"
#include "types/backup_plan.h"

namespace CommandLine {

inline constexpr Gtob::Dto::BackupKind FullBackup{.Type = 0};
inline constexpr Gtob::Dto::BackupKind IncrementalBackup{.Type = 1};

inline constexpr Keyword<Gtob::Dto::BackupKind> BackupKindKeywords[] = {
    {u"full", FullBackup},
    {u"incremental", IncrementalBackup},
    {u"differential", {.Type = 2}},
    {u"transaction_log", {.Type = 1, .DataType = 1}},
};

/// A number of megabytes, as bytes. Throws Code::InvalidValue if they do not fit.
std::int64_t ConvertOptionValueToSplitSize(std::u16string_view text,
                                           const Common::ShownOnAsking& shown);

/// How a backup is written: the options that every kind of backup takes, in any order.
struct BackupAttributesOption final : UnorderedCompositeOption {
  BackupAttributesOption();

  // These are for the command to read.
  TextOption ArchiveComment{"archive_comment", IfEmpty::Keep};
  TextOption BackupComment{"backup_comment", IfEmpty::Keep};
  KeywordOption<BackupKindKeywords> BackupKind{"backuptype"};
  SwitchOption Cleanup{"cleanup"};
  SwitchOption UseRegistryDefaults{"use_registry_defaults"};
  SwitchOption PlainArchive{"plain_archive"};
  TextOption PreCommand{"pre_cmd"};
  TextOption PostCommand{"post_cmd"};

  // These are what ApplyBackupAttributes writes.
  PasswordOption Password{"password"};
  EncryptionOption Encryption{"encryption"};
  CompressionOption Compression{"compression"};
  CataloginOption Cataloging;
  ValueOption<std::int64_t, ConvertOptionValueToSplitSize> SplitSize{"split"};
  SwitchOption DedupeAtSource{"dedupe_at_source"};
  SwitchOption FixedDrive{"fixed_drive"};
  SwitchOption FtpActive{"ftp_active"};
  SwitchOption TapeContinueEmpty{"tape_continue_empty"};
  SwitchOption TapeFullEmpty{"tape_full_empty"};
  SwitchOption TapeEjectSuccessful{"tape_eject_successful"};
  SwitchOption TapeEjectFull{"tape_eject_full"};
  SwitchOption TapeOverwrite{"tape_overwrite"};
  SwitchOption TapeMoveBack{"tape_move_back"};
  PriorityOption ProcessPriority{"process_priority"};
  SpeedOption HddSpeed{"hdd_speed"};
  SpeedOption NetworkSpeed{"network_speed"};
  SwitchOption SilentMode{"silent_mode"};
  RetryOption Retry;
};

/// Writes the settings that were given, and leaves the others as they are.
void ApplyBackupAttributes(const BackupAttributesOption& given,
                           ConfigurationManagement::BackupConfiguration& settings);

}  // namespace CommandLine
