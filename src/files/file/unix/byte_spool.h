#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "files/file/unix/unnamed_file.h"

// Bytes that wait to be used later in the same run, in a memory that does not grow with them.

namespace FileSystem {

/// Keeps what is appended up to MemoryBound bytes in memory, and the rest in an UnnamedFile of the
/// user's runtime folder, made when it is first needed. So a few bytes never write a file, and
/// none is ever left in the folder. Not safe on several threads.
class ByteSpool {
public:
  static constexpr std::size_t MemoryBound = 1 << 18;
  /// What TakeAll hands over at a time, so that the reader's own buffers need not grow to the
  /// whole of what is kept in memory.
  static constexpr std::size_t PieceBound = 1 << 16;

  /// Throws the errors of the file.
  void Append(std::string_view bytes);

  /// Hands all the bytes appended to `reader`, in order, in pieces of at most PieceBound bytes
  /// each, once: the spool is empty afterwards. Throws the errors of the file, and what `reader`
  /// throws.
  void TakeAll(const std::function<void(std::string_view piece)>& reader);

  /// Whether bytes have gone to the file.
  bool HasFile() const { return File.has_value(); }

private:
  std::string Pending;
  std::optional<UnnamedFile> File;
};

}  // namespace FileSystem
