#include "files/file/native_name.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>

#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>

#include "base/common/text_conversion.h"

namespace {

constexpr char16_t FirstNonAscii = 0x80;
constexpr char16_t EscapeBase = 0xF800;

char16_t Escape(char byte) {
  const auto value = static_cast<unsigned char>(byte);
  return value < FirstNonAscii ? value : static_cast<char16_t>(EscapeBase | value);
}

/// Whether the unit is one byte of the name in any code page: ASCII, or an escaped byte.
bool IsOneByte(char16_t unit) {
  return Escape(static_cast<char>(unit)) == unit;
}

bool IsEscapedByte(char16_t unit) {
  return unit >= FirstNonAscii && IsOneByte(unit);
}

void EscapeUndecodable(const void* /*context*/, UConverterToUnicodeArgs* arguments,
                       const char* bytes, std::int32_t count, UConverterCallbackReason reason,
                       UErrorCode* status) {
  if (reason > UCNV_IRREGULAR)
    return;
  *status = U_ZERO_ERROR;
  for (const char byte : std::string_view(bytes, count)) {
    const char16_t unit = Escape(byte);
    ucnv_cbToUWriteUChars(arguments, &unit, 1, 0, status);
  }
}

/// The one converter of the process. It is never closed, so that names convert during exit too.
class NameConverter {
public:
  static NameConverter& Instance() {
    static NameConverter converter;
    return converter;
  }

  bool Encode(std::u16string_view text, std::string& out) {
    const std::lock_guard lock(Mutex);
    const auto length = static_cast<std::int32_t>(text.size());
    std::string bytes(UCNV_GET_MAX_BYTES_FOR_STRING(length, ucnv_getMaxCharSize(Converter)), '\0');
    UErrorCode status = U_ZERO_ERROR;
    const std::int32_t count =
        ucnv_fromUChars(Converter, bytes.data(), static_cast<std::int32_t>(bytes.size()),
                        text.data(), length, &status);
    if (U_FAILURE(status))
      return false;
    out.append(bytes, 0, count);
    return true;
  }

  /// Empty on failure. A byte makes one unit at most in the code pages that names come in, so
  /// the text is made as long as the bytes, and longer only where the converter says it needs it:
  /// a line of some MiB is not given twice its room first.
  std::u16string Decode(std::string_view bytes) {
    const std::lock_guard lock(Mutex);
    std::u16string text(bytes.size(), u'\0');
    std::int32_t count = Convert(bytes, text);
    if (count > static_cast<std::int32_t>(text.size())) {
      text.assign(count, u'\0');
      count = Convert(bytes, text);
    }
    text.resize(std::max<std::int32_t>(count, 0));
    return text;
  }

private:
  /// The units that the bytes make, written into `text` as far as it has room; -1 on failure.
  std::int32_t Convert(std::string_view bytes, std::u16string& text) {
    ucnv_resetToUnicode(Converter);
    UErrorCode status = U_ZERO_ERROR;
    const std::int32_t count =
        ucnv_toUChars(Converter, text.data(), static_cast<std::int32_t>(text.size()), bytes.data(),
                      static_cast<std::int32_t>(bytes.size()), &status);
    return U_SUCCESS(status) || status == U_BUFFER_OVERFLOW_ERROR ? count : -1;
  }

  NameConverter() {
    UErrorCode status = U_ZERO_ERROR;
    Converter = ucnv_open(nullptr, &status);
    ucnv_setToUCallBack(Converter, EscapeUndecodable, nullptr, nullptr, nullptr, &status);
    // A substitute character would name another file.
    ucnv_setFromUCallBack(Converter, UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    if (U_FAILURE(status))
      std::abort();
  }

  std::mutex Mutex;
  UConverter* Converter;
};

}  // namespace

std::optional<std::string> ToNativeName(std::u16string_view name) {
  if (name.find(u'\0') != std::u16string_view::npos)
    return std::nullopt;

  std::string native;
  native.reserve(name.size());
  for (auto next = name.begin(); next != name.end();) {
    if (IsOneByte(*next)) {
      native += static_cast<char>(*next++);
      continue;
    }
    const auto runEnd = std::find_if(next, name.end(), IsOneByte);
    if (!NameConverter::Instance().Encode({next, runEnd}, native))
      return std::nullopt;
    next = runEnd;
  }
  return native;
}

std::u16string FromNativeName(std::string_view name) {
  const auto escape = [&] {
    std::u16string escaped(name.size(), u'\0');
    std::ranges::transform(name, escaped.begin(), Escape);
    return escaped;
  };
  if (std::ranges::all_of(name, [](char byte) { return Escape(byte) < FirstNonAscii; }))
    return escape();

  // A name that really holds one of the escape characters would not find its way back.
  std::u16string decoded = NameConverter::Instance().Decode(name);
  if (ToNativeName(decoded) == name)
    return decoded;
  std::u16string().swap(decoded);
  return escape();
}

std::u16string FromUtf8Text(std::u16string text) {
  if (std::ranges::none_of(text, IsEscapedByte))
    return text;
  const std::string bytes = Common::Utf16ToUtf8(text);
  text.resize(bytes.size());
  std::ranges::transform(bytes, text.begin(), Escape);
  return text;
}
