#pragma once

#include <string>

#include "domains/item_tree/items/item.h"

namespace CommandLine {

/// The texts of a backup's item. An attribute that is missing or damaged counts as zero or empty.
class BackupInformation {
public:
  explicit BackupInformation(Gtob::Gxt::Item backup) : Source(std::move(backup)) {}

  /// In local time.
  std::u16string GetCreationTimeText() const;
  /// Throws Code::InvalidArgument for a kind that is unknown.
  std::u16string GetKindText() const;
  std::u16string GetDescription() const;
  std::u16string GetSliceUri() const;
  /// By which users name it.
  std::u16string GetBackupId() const;

private:
  Gtob::Gxt::Item Source;
};

}  // namespace CommandLine
