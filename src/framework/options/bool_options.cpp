#include "framework/options/bool_options.h"

#include "framework/options/keyword_option.h"

namespace CommandLine {
namespace {

constexpr Keyword<bool> AnyBoolWords[] = {
    {u"", true},       {u"true", true}, {u"on", true},  {u"yes", true},      {u"enabled", true},
    {u"false", false}, {u"off", false}, {u"no", false}, {u"disabled", false}};
constexpr Keyword<bool> TrueFalseWords[] = {{u"true", true}, {u"false", false}};
constexpr Keyword<bool> SwitchWords[] = {{u"", true}, {u"on", true}, {u"off", false}};
constexpr Keyword<bool> CatalogingWords[] = {
    {u"full", true}, {u"fast", false}, {u"true", true}, {u"false", false}};

template <std::size_t Count>
bool ConvertStringToBool(const Keyword<bool> (&words)[Count], std::u16string_view text) {
  if (const auto value = FindKeyword(words, text))
    return *value;
  throw MakeInvalidValueError(text).SetNested(Common::Error(Code::InvalidArgument));
}

}  // namespace

bool ConvertAnyBoolStringToBool(std::u16string_view text) {
  return ConvertStringToBool(AnyBoolWords, text);
}

bool ConvertOptionTrueFalseValueToBool(std::u16string_view text) {
  return ConvertStringToBool(TrueFalseWords, text);
}

bool ConvertOptionOnEmptyValueToBool(std::u16string_view text) {
  return ConvertStringToBool(SwitchWords, text);
}

bool EnsureEmptyValue(std::u16string_view text) {
  if (!text.empty())
    throw MakeInvalidValueError(text);
  return true;
}

bool ConvertOptionValueToCataloging(std::u16string_view text) {
  return ConvertStringToBool(CatalogingWords, text);
}

}  // namespace CommandLine
