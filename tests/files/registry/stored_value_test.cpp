#include "files/registry/stored_value.h"

#include <gtest/gtest.h>

#include "tests/support/errors.h"

namespace Common::Registry {
namespace {

TEST(StoredValue, HasOneFormForEachType) {
  const std::pair<RegValueData, StoredValue> cases[] = {
      {TString(u" a\"b "), {u"TString", u"\" a\"b \""}},
      {TMultiString{u"", u"a", u"", u"b"}, {u"TMultiString", u"\"\na\n\nb\""}},
      {Tdword{4294967295}, {u"Tdword", u"\"4294967295\""}},
      {Tqword{4294967296}, {u"Tqword", u"\"4294967296\""}},
      {TBinaryValue{0xFB, 0xFF}, {u"TBinaryValue", u"\"+/8=\""}},
      {TTypedBinaryValue{0x1A, {}}, {u"TTypedBinaryValue", u"\"0000001A;\""}},
      {TTypedBinaryValue{0xFFFF0B00, {'A'}}, {u"TTypedBinaryValue", u"\"FFFF0B00;QQ==\""}},
  };
  for (const auto& [data, stored] : cases) {
    EXPECT_EQ(Serialize(data).Type, stored.Type);
    EXPECT_EQ(Serialize(data).Text, stored.Text);
    EXPECT_EQ(Deserialize(stored), data);
  }
}

TEST(StoredValue, ReadsHandWrittenTexts) {
  const std::pair<StoredValue, RegValueData> cases[] = {
      {{u"TString", u"bare"}, TString(u"bare")},
      {{u"TString", u"one\"mark"}, TString(u"one\"mark")},
      {{u"TString", u"x\"in\"y"}, TString(u"in")},
      {{u"TMultiString", u""}, TMultiString{u""}},
      {{u"TMultiString", u"a\n"}, TMultiString{u"a"}},
      {{u"Tdword", u" +7"}, Tdword{7}},
      {{u"TBinaryValue", u"QQ\n= ="}, TBinaryValue{'A'}},
  };
  for (const auto& [stored, data] : cases)
    EXPECT_EQ(Deserialize(stored), data) << Utf16ToUtf8(stored.Text);
}

TEST(StoredValue, RefusesATextThatDoesNotFitItsType) {
  const StoredValue cases[] = {
      {u"Tdword", u"4294967296"},
      {u"Tdword", u"7 "},
      {u"Tqword", u"-1"},
      {u"Tqword", u""},
      {u"TBinaryValue", u"QUJ"},
      {u"TTypedBinaryValue", u"000001A;"},
      {u"TTypedBinaryValue", u"0000001G;"},
      {u"TTypedBinaryValue", u"0000001A;Q"},
  };
  for (const StoredValue& stored : cases) {
    SCOPED_TRACE(Utf16ToUtf8(stored.Text));
    EXPECT_ERROR(0xBE0062, Deserialize(stored));
  }
  EXPECT_ERROR(0xBE0063, Deserialize({u"tstring", u""}));
}

}  // namespace
}  // namespace Common::Registry
