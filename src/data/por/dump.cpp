#include "data/por/dump.h"

#include <charconv>
#include <ostream>

#include <unicode/ustring.h>

#include "base/common/text_conversion.h"
#include "data/por/masked_copy.h"

namespace Por {
namespace {

constexpr std::string_view IndentStep = "  ";
constexpr int DoubleDigits = 16;
constexpr int Hexadecimal = 16;

/// The letters of the scalar kinds, from Bool to Double.
constexpr std::string_view TypeCodes = "bhatsjiyxd";

template <class... Arguments>
std::string ToChars(Arguments... arguments) {
  char buffer[32];
  return {buffer, std::to_chars(buffer, std::end(buffer), arguments...).ptr};
}

/// UTF-8, or the low bytes of a text with an unpaired surrogate.
std::string Printable(std::u16string_view text) {
  UErrorCode status = U_ZERO_ERROR;
  u_strToUTF8(nullptr, 0, nullptr, text.data(), static_cast<std::int32_t>(text.size()), &status);
  if (status != U_INVALID_CHAR_FOUND)
    return Common::Utf16ToUtf8(text);
  std::string bytes = Common::Narrow(text);
  std::erase(bytes, '\0');  // It would end the dump.
  return bytes;
}

template <class T>
std::string Describe(T number) {
  const char code = TypeCodes[static_cast<std::size_t>(KindOf<T>) - 1];
  const std::string type = std::string(" (") + code + ") = ";
  if constexpr (std::same_as<T, double>)
    return type + ToChars(number, std::chars_format::general, DoubleDigits);
  else
    return type + std::to_string(number);
}

std::string Describe(NilValue) {
  return " (NIL)";
}
std::string Describe(const Blob& blob) {
  return " (Blob) Size = " + std::to_string(blob.size());
}
std::string Describe(const Array&) {
  return " (Array)";
}
std::string Describe(const Composite&) {
  return " (Composite)";
}

std::string Describe(const Common::Guid& guid) {
  return " (Common::Guid) = " + Common::GuidToString(guid);
}

std::string Describe(const std::u16string& text) {
  return " (Common::String) = " + Printable(text);
}

std::string Describe(const Common::Error& error) {
  std::string text = " (Common::Error) Code = " + std::to_string(error.GetCode()) +
                     " LineTag = " + ToChars(error.GetLocation().Id, Hexadecimal);
  if (!error.GetText().empty())
    text += " Message = " + Printable(error.GetText());
  return text;
}

/// Prints the units of one level.
struct Printer {
  std::string& Out;
  std::string Indent;
  std::string_view LineEnd;  ///< Empty within a trait, which stays on one line.

  Printer Deeper() const { return {Out, Indent + std::string(IndentStep), LineEnd}; }

  void PrintLine(std::string_view label, std::string_view description) const {
    Out.append(Indent).append(label).append(description).append(LineEnd);
  }

  void PrintUnit(std::string_view label, const Unit& unit) const {
    PrintLine(label, unit.Accept([](const auto& value) { return Describe(value); }));
    const Printer deeper = Deeper();
    if (const auto* error = unit.AsIf<Common::Error>())
      deeper.PrintCauses(*error);
    for (const Trait& trait : unit.GetTraits())
      deeper.PrintTrait(trait);
    if (const Array* elements = unit.AsIf<Array>()) {
      for (std::size_t i = 0; i < elements->size(); ++i)
        deeper.PrintUnit(std::to_string(i), (*elements)[i]);
    } else if (const Composite* properties = unit.AsIf<Composite>()) {
      for (const auto& [name, value] : *properties)
        deeper.PrintUnit(name, value);
    }
  }

  void PrintTrait(const Trait& trait) const {
    Printer{Out, Indent, {}}.PrintUnit('[' + trait.Name, trait.Value);
    if (trait.Value.IsArray() || trait.Value.IsComposite())
      Out += Indent;
    Out.append("]").append(LineEnd);
  }

  void PrintCauses(const Common::Error& error) const {
    Printer printer = *this;
    for (Common::Error cause = error.GetNested(); cause; cause = cause.GetNested()) {
      printer.PrintLine("(SubError)", Describe(cause));
      // A peer's chain can be of any length, and the dump must not grow with its square.
      if (printer.Indent.size() < MaxNestingDepth * IndentStep.size())
        printer.Indent += IndentStep;
    }
  }
};

std::string PrintRoot(const Unit& unit) {
  std::string text;
  Printer{text, " ", "\n"}.PrintUnit("Root", Util::MaskedCopy(unit));
  return text;
}

}  // namespace

std::u16string Util::DumpUnit(const Unit& unit) {
  return Common::Utf8ToUtf16(PrintRoot(unit));
}

std::ostream& operator<<(std::ostream& stream, const Unit& unit) {
  return stream << PrintRoot(unit);
}

}  // namespace Por
