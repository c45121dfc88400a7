#include "base/processor/convert/converter.h"

#include "base/processor/convert/converter_encode.h"
#include "base/processor/convert/converter_icu.h"
#include "base/processor/convert/converter_utf8.h"
#include "messages/core.h"

namespace Processor {

std::unique_ptr<Converter> Converter::Create(ConverterKind kind) {
  switch (kind) {
    case ConverterKind::Default:
      return std::make_unique<ConverterICU>(nullptr);
    case ConverterKind::SimpleUtf8:
      return std::make_unique<ConverterUTF8>();
    case ConverterKind::CodePage:
      return std::make_unique<ConverterICU>(Messages::GetText(Msg::ConsoleCodePage));
    case ConverterKind::Utf8:
      return std::make_unique<ConverterICU>("utf-8");
    case ConverterKind::Scrambled:
      return std::make_unique<ConverterEncode>();
  }
  return nullptr;
}

std::u16string Converter::ToString(std::string_view input) {
  // At worst every byte is a surrogate pair.
  std::u16string text(input.size() * 2, u'\0');
  text.resize(ToUnicode(text, input));
  return text;
}

std::string Converter::FromString(std::u16string_view input) {
  std::string bytes(GetMaxByteCount(input.size()), '\0');
  bytes.resize(FromUnicode(bytes, input));
  return bytes;
}

}  // namespace Processor
