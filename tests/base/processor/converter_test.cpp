#include "base/processor/convert/converter.h"

#include <algorithm>
#include <array>
#include <numeric>

#include <gtest/gtest.h>

namespace Processor {
namespace {

TEST(Converter, SimpleUtf8TakesAnyBytes) {
  const auto converter = Converter::Create(ConverterKind::SimpleUtf8);
  EXPECT_EQ(converter->FromString(u"a\u00E9\u20AC\U0001F600"),
            "a\xC3\xA9\xE2\x82\xAC\xED\xA0\xBD\xED\xB8\x80");
  EXPECT_EQ(converter->ToString("a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"),
            u"a\u00E9\u20AC\U0001F600");
  EXPECT_EQ(converter->ToString("\xFF\xF4\x90\x80\x80\xE2\x82"), u"\u00FF\uFFFD\u00E2\u0082");

  std::array<char16_t, 2> small;
  EXPECT_EQ(converter->ToUnicode(small, "a\xF0\x9F\x98\x80"), 1u);
}

TEST(Converter, CodePageFollowsTheSubstitutionMode) {
  const auto converter = Converter::Create(ConverterKind::CodePage);
  EXPECT_EQ(converter->ToString("\x82"), u"\u00E9");
  EXPECT_EQ(converter->FromString(u"\u00E9\u4E2D").size(), 2u);
  EXPECT_TRUE(converter->SetSubstitutionMode(SubstitutionMode::Stop));
  EXPECT_EQ(converter->FromString(u"\u00E9\u4E2D"), "");
  EXPECT_TRUE(converter->SetSubstitutionMode(SubstitutionMode::Skip));
  EXPECT_FALSE(converter->SetSubstitutionMode(SubstitutionMode{3}));
  EXPECT_EQ(converter->FromString(u"\u00E9\u4E2D"), "\x82");
}

TEST(Converter, AFailureDoesNotReachTheNextCall) {
  for (const ConverterKind kind : {ConverterKind::Default, ConverterKind::Utf8}) {
    const auto converter = Converter::Create(kind);
    std::array<char, 2> small;
    EXPECT_EQ(converter->FromUnicode(small, u"\u20AC"), 0u);
    EXPECT_EQ(converter->FromString(u"\u00E9"), "\xC3\xA9");
  }
  EXPECT_EQ(Converter::Create(ConverterKind{5}), nullptr);
}

TEST(Converter, ScramblesEveryUnitIntoPrintableText) {
  const auto converter = Converter::Create(ConverterKind::Scrambled);
  std::u16string text(0x10000, u'\0');
  std::iota(text.begin(), text.end(), u'\0');

  const std::string scrambled = converter->FromString(text);
  EXPECT_EQ(scrambled.size(), 3 * text.size() + 3);
  EXPECT_TRUE(std::ranges::all_of(scrambled, [](char c) { return c > ' ' && c <= '~'; }));
  EXPECT_TRUE(converter->ToString(scrambled + "xy") == text);
  EXPECT_EQ(converter->ToString(scrambled.substr(3)), u"");
  EXPECT_EQ(converter->ToString(scrambled.substr(0, 2)), u"");
}

}  // namespace
}  // namespace Processor
