#pragma once

#include "base/processor/convert/converter.h"

namespace Processor {

/// ConverterKind::Scrambled: a version number and then each code unit, mixed with a fixed stream of
/// values and written as three characters. Input of another version decodes to nothing.
class ConverterEncode final : public Converter {
public:
  std::size_t GetMaxByteCount(std::size_t unitCount) const override;
  std::size_t ToUnicode(std::span<char16_t> output, std::string_view input) override;
  std::size_t FromUnicode(std::span<char> output, std::u16string_view input) override;
};

}  // namespace Processor
