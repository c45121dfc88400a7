#pragma once

#include <cstddef>
#include <functional>
#include <optional>

#include "data/por/unit.h"
#include "files/file/unix/unnamed_file.h"

namespace CommandLine {

/// Keeps the rows of a report that may be shown only once the whole report has held, in a memory
/// that does not grow with them: their binary form, up to MemoryBound bytes in memory, and the
/// rest in a FileSystem::UnnamedFile of the user's runtime folder, made when it is first needed.
/// So a listing of a few rows never writes a file, and none is ever left in the folder.
class RowSpool {
public:
  static constexpr std::size_t MemoryBound = 1 << 20;

  /// Throws the errors of the file.
  void Add(const Por::Unit& row);

  /// Hands each row to `reader` in the order added, once: the spool is empty afterwards. A row
  /// lasts only for its call. Throws the errors of the file, and what `reader` throws.
  void TakeEach(const std::function<void(const Por::Unit& row)>& reader);

  /// Whether rows have gone to the file.
  bool HasFile() const { return File.has_value(); }

private:
  void Spill();

  /// Each row as its length, 4 bytes, and its route.
  Por::Blob Pending;
  std::optional<FileSystem::UnnamedFile> File;
};

}  // namespace CommandLine
