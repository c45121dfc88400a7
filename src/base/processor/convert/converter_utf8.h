#pragma once

#include "base/processor/convert/converter.h"

namespace Processor {

/// ConverterKind::SimpleUtf8. Continuation bytes are not checked; the bytes of a sequence that the
/// input cuts short count as stray bytes.
class ConverterUTF8 final : public Converter {
public:
  std::size_t GetMaxByteCount(std::size_t unitCount) const override;
  std::size_t ToUnicode(std::span<char16_t> output, std::string_view input) override;
  std::size_t FromUnicode(std::span<char> output, std::u16string_view input) override;
};

}  // namespace Processor
