/*
 * Pins the text that FormatError gives for a chain of nested errors, alone and through a message
 * pattern, and checks that a very long chain is formatted whole.
 */
#include "base/text_format/error_format.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "base/text_format/message_format.h"

namespace TextFormat {
namespace {

using Common::Error;

TEST(ErrorFormat, DumpsEachRecordOfTheChain) {
  Error error = Error::Foreign(
      0x1A3, u"Cannot open.", {1, "vaults/vault", "Open", 12},
      {{"code", std::uint64_t{26}}, {"path", u"/srv"}, {"empty", ""}, {"host", "a"}});
  // This record has no text and no file, so its part opens with an empty line and closes with the
  // tag.
  error.SetNested(Error::Foreign(2, u"", {0xAB, "", "Read", 3}, {}));

  const std::u16string expected =
      u"Cannot open.\n"
      u"    Error: 0x1A3\n"
      u"    code = 26 (0x1A),\n"
      u"    path = \"/srv\",\n"
      u"    empty = ,\n"
      u"    host = \"a\"\n"
      u"    Open : vaults/vault(12)\n"
      u"\n"
      u"    Error: 0x2\n"
      u"    Tag: 0xAB";
  EXPECT_EQ(FormatError(error), expected);
  EXPECT_EQ(FormatMessage(u"{0}{0,error}", error), expected + expected);
  EXPECT_EQ(FormatError({}), u"\n    Error: 0x0\n    Tag: 0x0");
}

TEST(ErrorFormat, TakesAChainOfAnyLength) {
  constexpr int Length = 100'000;
  Error chain;
  // Each turn nests the chain so far in a new error. A formatter that called itself for each link
  // could run out of stack at this depth.
  for (int link = 0; link < Length; ++link)
    chain = Error::Foreign(1, u"!", {}, {}).SetNested(chain);
  EXPECT_EQ(std::ranges::count(FormatError(chain), u'!'), Length);
}

}  // namespace
}  // namespace TextFormat
