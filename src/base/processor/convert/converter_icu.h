#pragma once

#include <unicode/ucnv.h>

#include "base/processor/convert/converter.h"

namespace Processor {

/// Any encoding that ICU knows. With one that it does not, every conversion fails.
class ConverterICU final : public Converter {
public:
  /// Null names the platform's code page.
  explicit ConverterICU(const char* encoding);

  std::size_t GetMaxByteCount(std::size_t unitCount) const override;
  std::size_t ToUnicode(std::span<char16_t> output, std::string_view input) override;
  std::size_t FromUnicode(std::span<char> output, std::u16string_view input) override;
  bool SetSubstitutionMode(SubstitutionMode mode) override;

private:
  icu::LocalUConverterPointer Handle;
};

}  // namespace Processor
