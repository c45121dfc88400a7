#pragma once

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "base/common/little_endian.h"
#include "requests/wire/bytes.h"

namespace Ipc {

/// Builds a payload of little-endian numbers and length-prefixed UTF-8 texts.
class PayloadWriter {
public:
  template <std::unsigned_integral T>
  PayloadWriter& Number(T value) {
    Common::AppendLittleEndian(Output, value);
    return *this;
  }

  PayloadWriter& Text(std::string_view text);
  PayloadWriter& Rest(ByteView bytes);
  Bytes Take() { return std::move(Output); }

private:
  Bytes Output;
};

/// Reads what PayloadWriter wrote. Reading past the end throws Code::ProtocolViolation.
class PayloadReader {
public:
  explicit PayloadReader(ByteView payload) : Input(payload) {}

  template <std::unsigned_integral T>
  T Number() {
    return Common::LoadLittleEndian<T>(Take(sizeof(T)).data());
  }

  std::string Text();
  ByteView Rest() { return Take(Input.size()); }

  /// Throws unless every byte has been read.
  void ExpectEnd() const;

private:
  ByteView Take(std::size_t size);

  ByteView Input;
};

}  // namespace Ipc
