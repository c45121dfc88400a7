#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace Processor {

enum class ConverterKind {
  /// The platform's code page.
  Default,
  /// UTF-8 that never fails: it encodes each surrogate on its own, and decodes a stray byte as the
  /// character of the same value.
  SimpleUtf8,
  /// The console code page of the current language.
  CodePage,
  Utf8,
  /// Printable ASCII that hides a text from a casual reader. It is no encryption.
  Scrambled,
};

/// What encoding does with a character that the code page lacks.
enum class SubstitutionMode { Substitute, Skip, Stop };

/// Converts between UTF-16 and one byte encoding. A conversion never throws: it gives the size of
/// its output, which is 0 after an error. For one thread at a time.
class Converter {
public:
  /// Null for an unknown kind.
  static std::unique_ptr<Converter> Create(ConverterKind kind);

  virtual ~Converter() = default;

  /// The room that FromUnicode may need for so many code units.
  virtual std::size_t GetMaxByteCount(std::size_t unitCount) const = 0;

  /// Too small an output is an error for the kinds that ICU converts; the others stop when full.
  virtual std::size_t ToUnicode(std::span<char16_t> output, std::string_view input) = 0;
  virtual std::size_t FromUnicode(std::span<char> output, std::u16string_view input) = 0;

  /// False, and nothing changes, for an unknown mode or an encoding that has every character.
  virtual bool SetSubstitutionMode(SubstitutionMode) { return false; }

  /// The same conversions into a text of the right size, which is empty after an error.
  std::u16string ToString(std::string_view input);
  std::string FromString(std::u16string_view input);
};

}  // namespace Processor
