/*
 * Fills patterns one value at a time: an Apply call replaces {0} and moves nothing else, so {1}
 * waits for the next call.
 */
#include "base/text_format/markup.h"

#include <gtest/gtest.h>

#include "tests/base/text_format/assertion_recorder.h"

namespace Fdisk {
namespace {

TEST(Markup, FormatsAValue) {
  // An inserted value is not read again as a pattern, hence the {0} that survives. Currency cuts
  // digits and does not round: 12.3456 to two places is 12.34.
  const std::array<std::u16string, 3> cases[] = {
      {u"{0}{0, simple }{x}{1}", u"{0}", u"{0}{0}{x}{1}"},
      {u"{0,simple,x,y}", u"v", u"vy}"},
      {u"{0} {0,simple", u"v", u"v {0,simple"},
      {u"{0,currency,2} {0,currency} {0,currency,18446744073709551615}", u"12.3456",
       u"12.34 12.3456 12.3456"},
      {u"{0,bytesize,2} {0,bytesize}", u"1536", u"1.50 KB 1 KB"},
      {u"{0,bytesize,1}", u"512", u"512 Bytes"},
      {u"{0,bytesize,3}", u"1073741824", u"1.000 GB"},
      {u"{0,choice,0#none|1#one|1<many}", u"1", u"one"},
      {u"{0,choice,0#none|1#one|1<many}", u"", u"many"},
  };
  for (const auto& [pattern, value, expected] : cases)
    EXPECT_EQ(Markup(pattern).Apply(value).GetText(), expected);
}

TEST(Markup, ALaterValueFillsWhatAnEarlierOneBroughtIn) {
  // 2 is above 0, so the first Apply brings in {1}s, and the second fills both places.
  EXPECT_EQ(Markup(u"{1}-{0,choice,0#no|0<{1}s}").Apply(u"2").Apply(u"disk").GetText(),
            u"disk-disks");
}

TEST(Markup, LeavesOutWhatItDoesNotKnow) {
  // Must exist before Apply runs, as it sets how a failed assertion is handled.
  const Testing::AssertionRecorder assertions;
  EXPECT_EQ(Markup(u"[{0,nosuch}|{0,bytesize,1}]").Apply(u"1125899906842624").GetText(),
            u"[|1.0 ]");
  EXPECT_TRUE(assertions.AnyFailed());
}

}  // namespace
}  // namespace Fdisk
