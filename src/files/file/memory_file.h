#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "files/file/memory_reader.h"

namespace Common {

/// A growing file in memory, empty at first. Writing beyond its end fills the gap with zeros.
class MemoryFile final : public memory_reader<rio_file> {
public:
  /// A write that would cross this size is cut short, like one to a full disk.
  static constexpr std::uint64_t MaxSize = 0x40000000;

  std::size_t Write(const void* data, std::size_t size) override;
  void Truncate(std::int64_t length) override;

  std::string_view GetBuffer() const override { return Data; }

  /// Hands the content over without a copy, and leaves the file empty.
  std::string TakeBuffer() {
    Position = 0;
    return std::exchange(Data, {});
  }

private:
  bool Resize(std::size_t size);

  std::string Data;
};

}  // namespace Common
