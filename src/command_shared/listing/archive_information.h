#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "command_shared/listing/archive_type_convert.h"
#include "domains/item_tree/items/item.h"

namespace CommandLine {

/// The texts of an archive's item. An attribute that is missing or damaged counts as zero or empty.
class ArchiveInformation {
public:
  using TextMap = std::map<std::u16string, std::u16string>;

  explicit ArchiveInformation(Gtob::Gxt::Item archive) : Source(std::move(archive)) {}

  const Gtob::Gxt::ItemKey& GetKey() const { return Source.ID; }
  const std::u16string& GetName() const { return Source.PathElement; }

  /// In seconds since 1970.
  std::int64_t GetCreationTime() const;
  std::u16string GetCreationTimeText() const;
  std::u16string GetCreationTimeUtcText() const;

  ArchiveType GetType() const;
  std::u16string GetTypeText() const { return ArchiveTypeToString(GetType()); }

  /// The plain number of bytes that the archive occupies, and that were backed up into it.
  std::u16string GetSizeText() const;
  std::u16string GetDataSizeText() const;

  std::u16string GetMachineName() const;
  std::u16string GetOwnerName() const;
  std::u16string GetDescription() const;

  /// By a password or by encryption. Throws for an item that is no archive.
  bool IsProtected() const;

  /// The metadata among its settings. Throws when that is there but cannot be read.
  TextMap GetAttributes() const;

private:
  Gtob::Gxt::Item Source;
};

}  // namespace CommandLine
