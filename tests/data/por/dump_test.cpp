/*
 * Checks how units become readable text and what is kept out of it. One tree with a leaf of many
 * kinds pins the dump format line by line, and another is filled with a secret at each place where
 * masking must find it. The last case watches the trace that a failed cast writes, using a
 * recorder.
 */
#include "data/por/dump.h"

#include <gmock/gmock.h>

#include "data/por/masked_copy.h"
#include "tests/data/por/test_units.h"
#include "tests/support/trace_recorder.h"

namespace Por {
namespace {

using Common::Error;

std::string Dump(const Unit& unit) {
  return Common::Utf16ToUtf8(Util::DumpUnit(unit));
}

TEST(Dump, ShowsEveryKind) {
  const Error error =
      Error::Foreign(17, u"outer", {.Id = 0xAB}, {}).SetNested(Error::Foreign(2, u"", {}, {}));
  // The dump lists properties by name, not in the order given here. In t, each unit above 0xFF
  // prints by its low byte: 0xD862 ends in 0x62, which is 'b', and 0xD800 ends in zero and leaves
  // nothing, hence "abc".
  const Unit unit = With(
      Composite{
          {"n", Array{Unit(), true, std::uint8_t(200), std::int8_t(-1), std::uint16_t(2),
                      std::int16_t(-3), 4u, -5, UINT64_MAX, INT64_MIN, 1.0 / 3, 1e21}},
          {"b", Blob{1, 2}},
          {"e", With(error, "T", With(Array{1}, "U"))},
          {"g", Common::MakeGuid("0a020304-0506-0708-090a-0b0c0d0e0f10")},
          {"s", u"é😀"},
          {"t", std::u16string{u'a', 0xD862, 0xD800, u'c'}},
      },
      "Version", 2u);
  // A blob shows just its size, and an error without text has no Message. The traits of a leaf,
  // with their nested values, share one line.
  EXPECT_EQ(Dump(unit),
            " Root (Composite)\n"
            "   [Version (j) = 2]\n"
            "   b (Blob) Size = 2\n"
            "   e (Common::Error) Code = 17 LineTag = ab Message = outer\n"
            "     (SubError) (Common::Error) Code = 2 LineTag = 0\n"
            "     [T (Array)       [U (NIL)]       0 (i) = 1     ]\n"
            "   g (Common::Guid) = 0A020304-0506-0708-090A-0B0C0D0E0F10\n"
            "   n (Array)\n"
            "     0 (NIL)\n"
            "     1 (b) = 1\n"
            "     2 (h) = 200\n"
            "     3 (a) = -1\n"
            "     4 (t) = 2\n"
            "     5 (s) = -3\n"
            "     6 (j) = 4\n"
            "     7 (i) = -5\n"
            "     8 (y) = 18446744073709551615\n"
            "     9 (x) = -9223372036854775808\n"
            "     10 (d) = 0.3333333333333333\n"
            "     11 (d) = 1e+21\n"
            "   s (Common::String) = é😀\n"
            "   t (Common::String) = abc\n");
}

TEST(MaskedCopy, HidesSecretsWhereverTheyAre) {
  // Builds the same tree around whatever unit it is given, so it makes both the input and, when
  // given "***", the expected result. In the pairs under Map, the text in first decides whether
  // second is hidden: "shown" must survive because its first is "host".
  const auto sample = [](const Unit& secret) {
    return With(
        Composite{
            {"Key", With(secret, "Obscured")},
            {"Hosts", Array{Composite{{"User", u"root"}, {"UserPassword", secret}}}},
            {"new_password", secret},
            {"Creds", secret},
            {"storageCredentials", secret},
            {"AccessToken", secret},
            {"Map", Array{Composite{{"first", u"PASSWORD"}, {"second", secret}},
                          Composite{{"first", u"host"}, {"second", u"shown"}}}},
        },
        "Or", Array{Composite{{"Password", secret}}});
  };
  // A secret may be a plain text, sit inside a composite, or hide in a trait of an empty text;
  // replacing just the text value would leak the last one.
  for (const Unit& secret : {Unit(u"hunter2"), Unit(Composite{{"Value", u"hunter2"}}),
                             With(u"", "EqualValue", u"hunter2")}) {
    EXPECT_EQ(Util::MaskedCopy(sample(secret)), sample(u"***"));
    // The dump masks by itself: it gets the unmasked tree.
    EXPECT_THAT(Dump(sample(secret)), testing::Not(testing::HasSubstr("hunter2")));
  }
}

TEST(TypeMismatch, TracesTheStack) {
  // The recorder must exist before the cast fails, or the trace would be missed.
  const Testing::TraceRecorder trace;
  EXPECT_ERROR(0xFA000A, Unit().As<bool>());
  const auto lines = trace.Lines();
  ASSERT_GE(lines.size(), 2u);
  // One heading and at most 32 frames.
  EXPECT_LE(lines.size(), 33u);
  EXPECT_EQ(lines[0], "Stack logging from 'Por::Util::Detail::MakeTypeMismatchError'");
  EXPECT_THAT(lines[1], testing::StartsWith("Stack frame 0: '"));
}

}  // namespace
}  // namespace Por
