#pragma once

#include <cstdint>
#include <string_view>

#include "files/file/file.h"

/// The reading and seeking that all files in memory share. `Interface` is ri_file or rio_file.
///
/// Seeks are not checked: outside the content there is nothing to read, which is no error.
template <class Interface>
class memory_reader : public Interface {
public:
  /// The whole content, valid until it changes.
  virtual std::string_view GetBuffer() const = 0;

  std::size_t Read(void* buffer, std::size_t size) final {
    const std::string_view content = GetBuffer();
    if (this->Failed() || Position >= content.size())
      return 0;
    const std::size_t count = content.copy(static_cast<char*>(buffer), size, Position);
    Position += count;
    return count;
  }

  std::uint64_t GetSize() final { return GetBuffer().size(); }

  std::int64_t Seek(std::int64_t offset) final { return MoveTo(0, offset); }
  std::int64_t SeekCurrent(std::int64_t delta) final { return MoveTo(Position, delta); }
  std::int64_t SeekEnd(std::int64_t delta) final { return MoveTo(GetSize(), delta); }

protected:
  /// Unsigned, so that a negative position lies beyond every content and no seek overflows.
  std::uint64_t Position = 0;

private:
  std::int64_t MoveTo(std::uint64_t origin, std::int64_t delta) {
    Position = origin + static_cast<std::uint64_t>(delta);
    return static_cast<std::int64_t>(Position);
  }
};
