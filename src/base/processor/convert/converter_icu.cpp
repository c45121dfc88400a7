#include "base/processor/convert/converter_icu.h"

namespace Processor {
namespace {

/// Runs ucnv_toUnicode or ucnv_fromUnicode over the whole input.
template <class Convert, class Output, class Input>
std::size_t ConvertAll(UConverter* converter, Convert convert, Output output, Input input) {
  if (!converter)
    return 0;
  ucnv_reset(converter);  // A failed call leaves its state behind.
  auto* target = output.data();
  const auto* source = input.data();
  UErrorCode status = U_ZERO_ERROR;
  convert(converter, &target, target + output.size(), &source, source + input.size(),
          /*offsets=*/nullptr, /*flush=*/true, &status);
  return U_SUCCESS(status) ? target - output.data() : 0;
}

UConverterFromUCallback CallbackFor(SubstitutionMode mode) {
  switch (mode) {
    case SubstitutionMode::Substitute:
      return UCNV_FROM_U_CALLBACK_SUBSTITUTE;
    case SubstitutionMode::Skip:
      return UCNV_FROM_U_CALLBACK_SKIP;
    case SubstitutionMode::Stop:
      return UCNV_FROM_U_CALLBACK_STOP;
  }
  return nullptr;
}

}  // namespace

ConverterICU::ConverterICU(const char* encoding) {
  UErrorCode status = U_ZERO_ERROR;
  Handle.adoptInstead(ucnv_open(encoding, &status));
}

std::size_t ConverterICU::GetMaxByteCount(std::size_t unitCount) const {
  return Handle.isValid() ? unitCount * ucnv_getMaxCharSize(Handle.getAlias()) : 0;
}

std::size_t ConverterICU::ToUnicode(std::span<char16_t> output, std::string_view input) {
  return ConvertAll(Handle.getAlias(), ucnv_toUnicode, output, input);
}

std::size_t ConverterICU::FromUnicode(std::span<char> output, std::u16string_view input) {
  return ConvertAll(Handle.getAlias(), ucnv_fromUnicode, output, input);
}

bool ConverterICU::SetSubstitutionMode(SubstitutionMode mode) {
  const UConverterFromUCallback callback = CallbackFor(mode);
  if (!callback || Handle.isNull())
    return false;
  UErrorCode status = U_ZERO_ERROR;
  ucnv_setFromUCallBack(Handle.getAlias(), callback, nullptr, nullptr, nullptr, &status);
  return U_SUCCESS(status);
}

}  // namespace Processor
