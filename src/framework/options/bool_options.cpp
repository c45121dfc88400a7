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
bool ConvertStringToBool(const Keyword<bool> (&words)[Count], std::u16string_view text,
                         const Common::ShownOnAsking& shown) {
  if (const auto value = FindKeyword(words, text))
    return *value;
  throw MakeInvalidValueError(shown.Show()).SetNested(Common::Error(Code::InvalidArgument));
}

}  // namespace

bool ConvertAnyBoolStringToBool(std::u16string_view text, const Common::ShownOnAsking& shown) {
  return ConvertStringToBool(AnyBoolWords, text, shown);
}

bool ConvertOptionTrueFalseValueToBool(std::u16string_view text,
                                       const Common::ShownOnAsking& shown) {
  return ConvertStringToBool(TrueFalseWords, text, shown);
}

bool ConvertOptionOnEmptyValueToBool(std::u16string_view text, const Common::ShownOnAsking& shown) {
  return ConvertStringToBool(SwitchWords, text, shown);
}

bool EnsureEmptyValue(std::u16string_view text, const Common::ShownOnAsking& shown) {
  if (!text.empty())
    throw MakeInvalidValueError(shown.Show());
  return true;
}

bool ConvertOptionValueToCataloging(std::u16string_view text, const Common::ShownOnAsking& shown) {
  return ConvertStringToBool(CatalogingWords, text, shown);
}

}  // namespace CommandLine
