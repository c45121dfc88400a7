/*
 * Checks errors as values, as printed text and as bytes. An error carries a code, a text, a
 * location, properties and a nested cause, and CodesOf lists the codes of such a chain from the
 * outermost inwards. The byte tests share one handwritten chain of two errors, which they read
 * whole, cut short, flip byte by byte or lengthen by repeating its last error. They hold two
 * readers apart: where nothing can be read, DeserializeError gives an empty chain, while
 * DeserializeOutcome gives an error that says so.
 */
#include <cerrno>

#include <gmock/gmock.h>

#include "base/common/error_bytes.h"
#include "base/common/text_conversion.h"
#include "messages/core.h"
#include "tests/support/error_chain.h"
#include "tests/support/errors.h"

namespace Common {
namespace {

using namespace std::string_view_literals;

using Testing::CodesOf;

// The view's length counts, not a null, so the zeros inside the byte forms are kept.
std::vector<std::uint8_t> BytesOf(std::string_view text) {
  return {text.begin(), text.end()};
}

TEST(Error, KnowsWhereItWasRaised) {
  // The check of the line subtracts five from its own line number, so no line may be added or
  // removed between this declaration and that check. The second error must also stay on its place
  // right after the first, as their Ids are expected to be consecutive.
  const Error first(1);
  const Error second(1, Msg::Success);

  EXPECT_EQ(first.GetLocation().File, "tests/base/common/error_test");
  EXPECT_EQ(first.GetLocation().Function, "TestBody");
  EXPECT_EQ(first.GetLocation().Line, __LINE__ - 5);
  EXPECT_EQ(second.GetLocation().Id, first.GetLocation().Id + 1);
  EXPECT_EQ(AddPosixError(Error(1), ENOENT).GetNested().GetLocation().File, "base/common/error");
}

TEST(Error, CodeZeroIsSuccessUntilItGetsACause) {
  // The text given is not shown, because code 0 prints as success whatever it carries. Once a
  // cause is set, the error reports the cause's code, 7.
  Error error(0, u"text");
  EXPECT_FALSE(error.SetDebugTraceLevel());
  EXPECT_EQ(FormatErrorText(error, {}), u"Success");
  EXPECT_EQ(error.SetNested(Error(7)).GetCode(), 7U);
}

TEST(Error, ChangingACopyLeavesTheOriginal) {
  const Error original = Error(1).SetNested(Error(2));

  Error marked = original;
  marked.SetDebugTraceLevel();
  Error renested = original;
  // The last call nests the error in itself. Its direct cause must then be an error of code 1, its
  // own, and no longer the 3 set just before.
  renested.SetNested(Error(3)).SetNested(renested);

  EXPECT_THAT(CodesOf(original), testing::ElementsAre(1, 2));
  // A property that was never set reads as 0, so this shows that marking the copy did not write
  // into the original.
  EXPECT_EQ(original.GetNumberProperty("TraceLevel"), 0U);
  EXPECT_THAT(CodesOf(marked), testing::ElementsAre(1, 2));
  EXPECT_EQ(marked.GetNumberProperty("TraceLevel"), 1U);
  EXPECT_EQ(renested.GetNested().GetCode(), 1U);
}

TEST(Error, NestsOnlyErrorsAndAllocationFailures) {
  // The parameter keeps the exception's exact type, so the throw does not slice it. The nesting
  // call works on the exception being handled and so has to stand inside the handler; one of
  // another kind leaves it again, as the logic_error shows.
  const auto wrap = [](const auto& exception) {
    try {
      throw exception;
    } catch (...) {
      return NestCurrentException(Error(1));
    }
  };
  EXPECT_THAT(CodesOf(wrap(Error(2))), testing::ElementsAre(1, 2));
  EXPECT_THAT(CodesOf(wrap(std::bad_alloc())), testing::ElementsAre(1, 0xFFF2));
  EXPECT_THROW(wrap(std::logic_error("other")), std::logic_error);
  // The shared record of a failed allocation has no text of its own, but is shown with one.
  EXPECT_THAT(Utf16ToUtf8(FormatErrorText(wrap(std::bad_alloc()), {})),
              testing::HasSubstr("\n| error 0xfff2: Out of memory.\n"));
}

TEST(Error, AReturnCodeSaysSoAndZeroStaysSuccess) {
  const Error returned = MakeReturnCodeError(0x1512023, u"No items.");

  EXPECT_EQ(returned.GetCode(), 0x1512023U);
  EXPECT_EQ(returned.GetText(), u"No items.");
  EXPECT_EQ(returned.GetNumberProperty("IsReturnCode"), 1U);
  // The code alone does not make a return code: the same number in a plain error lacks the mark.
  EXPECT_EQ(Error(0x1512023).GetNumberProperty("IsReturnCode"), 0U);
  EXPECT_FALSE(MakeReturnCodeError(0, u"No items."));
}

TEST(Error, PrintsItsChainAndSurvivesItsByteForm) {
  Error error(0x1510007, u"No\nway", {0x9BA101EC2A7F652A, "a/b", "InvokeByMachineList", 164});
  AddPosixError(error, ENOENT);
  // The nested error is located inside AddPosixError, so its Id and line are read from the error
  // instead of being written out here. The stream stays in hexadecimal after the Id, hence the
  // std::dec before the line.
  const ErrorLocation posix = error.GetNested().GetLocation();
  std::ostringstream expected;
  expected << "Error 0x1510007: No\n| way\n| line: 0x9ba101ec2a7f652a\n| file: a/b:164\n"
           << "| function: InvokeByMachineList\n| $module: klt5cli_glxa64_42582\n\n"
           << "| error 0xfff1: No such file or directory\n| line: 0x" << std::hex << posix.Id
           << "\n| file: base/common/error:" << std::dec << posix.Line
           << "\n| function: AddPosixError\n| code: 0x2\n| $module: klt5cli_glxa64_42582";

  EXPECT_EQ(Utf16ToUtf8(FormatErrorText(error, {})), expected.str());
  EXPECT_EQ(Utf16ToUtf8(FormatErrorText(DeserializeError(SerializeError(error)), {})),
            expected.str());
}

// The sv suffix keeps the whole literal; a plain pointer would end at the first null.
constexpr auto PeerChain =
    "\x01"
    "\x11\0\x04\0\x08\x07\x06\x05\x04\x03\x02\x01"
    "caf\xC3\xA9\0path\0W\xE2\x82\xAC\0$module\0Apeer\0$file\0Af\0$line\0N\x09\0\0\0\0\0\0\0\0"
    "\x02\0\0\0\0\0\0\0\0\0\0\0\0\0"sv;
// Without its last 14 bytes the chain is still a readable chain of one error.
constexpr std::size_t SecondErrorSize = 14;

TEST(ErrorBytes, KeepsAPeersChainAsItCame) {
  const Error error = DeserializeOutcome(BytesOf(PeerChain));

  EXPECT_EQ(FormatErrorText(error, {}),
            u"Error 0x40011: café\n| line: 0x102030405060708\n| file: f:9\n| path: €\n"
            u"| $module: peer\n\n| error 0x2\n| line: 0x0");
  // The bytes keep the order in which they came: path stands before $file in them, though the
  // printed text shows the file first.
  EXPECT_EQ(SerializeError(error), BytesOf(PeerChain));
}

TEST(ErrorBytes, ACutOrGarbledOutcomeIsNeverSuccess) {
  EXPECT_EQ(SerializeError(Error()), BytesOf("\x01"));
  EXPECT_FALSE(DeserializeOutcome(BytesOf("\x01")));
  EXPECT_EQ(DeserializeOutcome({}).GetCode(), UnreadableErrorCode);

  // Starts at 2, since the first byte alone is the form of success. A cut inside the second error
  // loses only that one; a cut inside the first leaves nothing, which DeserializeOutcome must
  // report as unreadable.
  for (std::size_t size = 2; size < PeerChain.size(); ++size) {
    const auto bytes = BytesOf(PeerChain.substr(0, size));
    const bool firstIsWhole = size >= PeerChain.size() - SecondErrorSize;
    EXPECT_EQ(CodesOf(DeserializeError(bytes)).size(), firstIsWhole ? 1U : 0U) << size;
    EXPECT_EQ(DeserializeOutcome(bytes).GetCode(), firstIsWhole ? 0x40011 : UnreadableErrorCode);
  }
  for (std::size_t at = 0; at < PeerChain.size(); ++at) {
    auto bytes = BytesOf(PeerChain);
    bytes[at] ^= 0xFF;
    EXPECT_TRUE(DeserializeOutcome(bytes)) << at;
  }
}

TEST(ErrorBytes, AVeryLongChainIsCountedBeyondItsFirstErrors) {
  constexpr std::size_t Length = 200'000;
  std::string bytes(PeerChain.substr(0, PeerChain.size() - SecondErrorSize));
  for (std::size_t i = 1; i < Length; ++i)
    bytes += PeerChain.substr(PeerChain.size() - SecondErrorSize);

  const Error error = DeserializeError(BytesOf(bytes));
  const std::vector<ErrorCode> codes = CodesOf(error);
  // The last place goes to the note on what was left out: 200000 - 199937 = 63 errors stand before
  // it. The check stops the test on a mismatch, as front and back need a chain that is not empty.
  ASSERT_EQ(codes.size(), MaxErrorsRead);
  EXPECT_EQ(codes.front(), 0x40011u);
  EXPECT_EQ(codes.back(), ErrorsLeftOutCode);
  Error last = error;
  while (last.GetNested())
    last = last.GetNested();
  EXPECT_EQ(last.GetText(), u"199937 further causes of this error are not shown.");
}

TEST(ErrorBytes, ACountedChainReadsBackAsItWasWritten) {
  // These lengths lie at the limit and just beyond it. A chain that already ends in a note has
  // exactly the greatest length, so reading it again must neither drop the note nor count it as
  // one more cause.
  for (const std::size_t length : {MaxErrorsRead, MaxErrorsRead + 1, MaxErrorsRead + 2}) {
    std::string bytes(PeerChain.substr(0, PeerChain.size() - SecondErrorSize));
    for (std::size_t i = 1; i < length; ++i)
      bytes += PeerChain.substr(PeerChain.size() - SecondErrorSize);

    const auto written = SerializeError(DeserializeError(BytesOf(bytes)));
    EXPECT_EQ(CodesOf(DeserializeError(written)).size(), MaxErrorsRead) << length;
    EXPECT_EQ(SerializeError(DeserializeError(written)), written) << length;
  }
}

TEST(ErrorBytes, NothingIsCountedAfterTheEndOfAChain) {
  // A record of code 0 ends the chain before any error; the bytes after it are neither read nor
  // counted.
  constexpr std::uint8_t Bytes[] = {0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x6f,
                                    0x64, 0x66, 0x00, 0x00, 0x00, 0x6c, 0x69, 0x6e, 0x65, 0x00,
                                    0x4e, 0x31, 0x00, 0x00, 0xc3, 0xff, 0x7a, 0x00, 0x00};
  EXPECT_FALSE(DeserializeError(Bytes));
}

TEST(ErrorBytes, ALongTextIsCutAtAWholeCharacter) {
  // 4095 bytes and a euro sign, which would cross the limit.
  const std::string text = std::string(MaxErrorTextBytes - 1, 'a') + "\xE2\x82\xAC" + "tail";
  // The same long text serves as the error's text, a property's name and its value, so each of the
  // three cuts is checked.
  const std::string bytes = std::string("\x01") + std::string(12, '\x02') + text + '\0' + text +
                            '\0' + 'A' + text + '\0' + '\0';

  const Error error = DeserializeOutcome(BytesOf(bytes));
  const std::u16string kept = std::u16string(MaxErrorTextBytes - 1, u'a') + u"…";
  EXPECT_EQ(error.GetText(), kept);
  ASSERT_EQ(error.GetProperties().size(), 1u);
  EXPECT_EQ(error.GetProperties()[0].Name, std::string(MaxErrorTextBytes - 1, 'a') + "…");
  EXPECT_EQ(std::get<std::string>(error.GetProperties()[0].Value), Common::Utf16ToUtf8(kept));
}

}  // namespace
}  // namespace Common
