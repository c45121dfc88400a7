#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "files/file/memory_reader.h"

/// A read-only file over bytes in memory.
class buf_ifile final : public memory_reader<ri_file> {
public:
  /// Borrows the bytes, which must outlive the file.
  explicit buf_ifile(std::string_view bytes) : Bytes(bytes) {}
  explicit buf_ifile(const char* text) : Bytes(text) {}

  /// Takes the bytes over.
  explicit buf_ifile(std::string&& bytes) : Owned(std::move(bytes)), Bytes(Owned) {}

  std::string_view GetBuffer() const override { return Bytes; }

private:
  std::string Owned;
  std::string_view Bytes;
};
