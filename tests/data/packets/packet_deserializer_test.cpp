/*
 * Feeds small XML packets to the deserializer and checks what each read returns, keeps or refuses.
 * Helpers wrap the content in the root element, turn the value that a read fills in into a
 * returned one, and pass values through the serializer and back. A successful read uses up its
 * child, so the order of the reads within a test matters.
 */
#include "data/packets/packet_deserializer.h"

#include "base/common/error_bytes.h"
#include "data/packets/packet_serializer.h"
#include "data/serialize/error_codes.h"
#include "data/serialize/scopes.h"
#include "tests/support/errors.h"

namespace Serialization {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The version given here holds wherever no enclosing element states a readable one.
std::unique_ptr<Deserializer> Open(const std::string& content, std::uint64_t version = 0) {
  return CreateXMLPacketDeserializer("<XML_SERIALIZER>" + content + "</XML_SERIALIZER>", version);
}

// The value passed in shows whether a read replaced it or left it alone.
template <class T = int>
T Read(Deserializer& in, const Tag& tag, T value = {}) {
  in.Read(tag, value);
  return value;
}

template <class T>
T ValueOf(const std::string& content, T previous = {}) {
  return Read<T>(*Open("<v>" + content + "</v>"), {"v"}, std::move(previous));
}

template <class T>
T RoundTrip(const T& value) {
  const auto out = CreateXMLPacketSerializer();
  out->Write({"v"}, value);
  return Read<T>(*CreateXMLPacketDeserializer(out->Finish()), {"v"});
}

TEST(PacketDeserializer, ReadsNumbersLeniently) {
  EXPECT_EQ(ValueOf<std::uint32_t>(" +12ab"), 12u);
  EXPECT_EQ(ValueOf<std::uint32_t>("", 5), 0u);
  // Integers are held within 64 bits first and then cut to the width of the type: 257 is 256 + 1
  // and leaves 1 in eight bits, and 4294967297 likewise leaves 1 in thirty-two.
  EXPECT_EQ(ValueOf<std::uint8_t>("257"), 1);
  EXPECT_EQ(ValueOf<std::uint16_t>("-1"), 0xFFFF);
  EXPECT_EQ(ValueOf<std::int16_t>("-32768"), -32768);
  EXPECT_EQ(ValueOf<std::uint64_t>("18446744073709551615"), UINT64_MAX);
  EXPECT_EQ(ValueOf<std::int64_t>("-99999999999999999999"), INT64_MIN);
  EXPECT_EQ(ValueOf<std::int32_t>("4294967297"), 1);
  EXPECT_EQ(ValueOf<std::int64_t>("999999999999999999"), 999'999'999'999'999'999);
  EXPECT_EQ(ValueOf<std::int64_t>("9999999999999999999"), INT64_MAX);
  EXPECT_EQ(ValueOf<std::uint32_t>(std::string(70, '0') + "7x"), 7u);
  EXPECT_EQ(ValueOf<std::uint32_t>("&#49;2"), 12u);
  // A flag tests the whole number: cut to eight bits first, 256 would be false. A text without
  // digits counts as zero, so "true" replaces the earlier true with false.
  EXPECT_TRUE(ValueOf<bool>("256"));
  EXPECT_FALSE(ValueOf<bool>("true", true));
  EXPECT_EQ(ValueOf<double>("-1.5e3x"), -1500);
  // Unlike an integer, a floating-point value stays as it was when the text holds no number.
  EXPECT_EQ(ValueOf<double>("x", 2.5), 2.5);
  EXPECT_EQ(ValueOf<double>(std::string(70, '0') + "2.5"), 2.5);
}

TEST(PacketDeserializer, ReadsAGuidBareOrInBracesAndKeepsOneWhoseTextDoesNotMatch) {
  constexpr Common::Guid id = Common::MakeGuid("316E1DFB-0850-4BF9-91EB-6B80D368C870");
  EXPECT_EQ(ValueOf<Common::Guid>("316e1dfb-0850-4bf9-91eb-6b80d368c870"), id);
  EXPECT_EQ(ValueOf<Common::Guid>("{316E1DFB-0850-4BF9-91EB-6B80D368C870}"), id);
  EXPECT_EQ(ValueOf<Common::Guid>("none", id), id);
  EXPECT_EQ(ValueOf<Common::Guid>("{}", id), id);
  // An opening brace without its closing one does not match, so the earlier value stays.
  EXPECT_EQ(ValueOf<Common::Guid>("{316E1DFB-0850-4BF9-91EB-6B80D368C870", id), id);
}

TEST(PacketDeserializer, TakesOnlyTheTextBeforeTheFirstChild) {
  EXPECT_EQ(ValueOf<std::u16string>("a<traits><trait>b</trait></traits>c"), u"a");
  EXPECT_EQ(ValueOf<std::u16string>("<traits>b</traits>c"), u"");
}

TEST(PacketDeserializer, ReadsBackEveryText) {
  // The last text holds a zero, a lone surrogate and 0xFFFF, none of which XML allows as
  // characters, yet they must come back.
  const std::u16string texts[] = {
      u"",       u" ",     u"  a   b ", u"\t",      u" a\n\n b ",
      u"a\r\nb", u"]]>\n", u"a\n]]",    u"😀<&>\"'", {0, 0xD800, 0xFFFF}};
  for (const std::u16string& text : texts)
    EXPECT_EQ(RoundTrip(text), text);

  std::string everyByte;
  for (int byte = 0; byte < 256; ++byte)
    everyByte += static_cast<char>(byte);
  EXPECT_EQ(RoundTrip(everyByte), everyByte);
}

TEST(PacketDeserializer, NeverTakesAGarbledErrorForSuccess) {
  EXPECT_FALSE(ValueOf<Common::Error>("AQ==", Common::Error(1)));
  // These have the form of base64 or are empty but make no readable error, so they yield a code of
  // their own; text that is not base64 fails the read instead.
  for (const char* garbled : {"", "Ag==", "AQUA"})
    EXPECT_EQ(ValueOf<Common::Error>(garbled).GetCode(), Common::UnreadableErrorCode) << garbled;
  EXPECT_ERROR(Code::NoData, ValueOf<Common::Error>("AQ"));
  // The low byte of U+0141 is 0x41, the letter A. Narrowed without a check, this would read as
  // "AQ==", which stands for no error.
  EXPECT_ERROR(Code::NoData, ValueOf<Common::Error>("&#x141;Q=="));

  const Common::Error chain = RoundTrip(Common::Error(5, u"outer").SetNested(Common::Error(6)));
  EXPECT_EQ(chain.GetText(), u"outer");
  EXPECT_EQ(chain.GetNested().GetCode(), 6u);
}

TEST(PacketDeserializer, GoesOnAfterBytesThatAreNotBase64) {
  // Three characters are no whole group of four, so reading "a" fails and leaves the bytes alone,
  // but "b" can still be read. The empty "c" does replace them, with nothing.
  const auto in = Open("<a>QUJ</a><b>QUJD</b><c/>");
  Bytes bytes{1};
  EXPECT_ERROR(Code::NoData, in->Read({"a"}, bytes));
  EXPECT_EQ(bytes, Bytes{1});
  EXPECT_EQ(Read<Bytes>(*in, {"b"}), (Bytes{'A', 'B', 'C'}));
  EXPECT_EQ(Read<Bytes>(*in, {"c"}, bytes), Bytes{});
}

TEST(PacketDeserializer, FindsChildrenByNameWhileOneIsUnread) {
  const auto in = Open("<A>1<B>9</B></A><B>2</B>");
  EXPECT_TRUE(in->MayHaveField("B"));
  // The search stays among the children of the current element: the B inside the unread A holds 9
  // and must not be taken.
  EXPECT_EQ(Read(*in, {"B"}), 2);
  EXPECT_EQ(in->PeekNextTag().Name, "B");
  EXPECT_EQ(Read(*in, {"A"}), 1);

  EXPECT_EQ(in->PeekNextTag().Name, "");
  EXPECT_FALSE(in->MayHaveField("A"));
  EXPECT_ERROR(Code::InconsistentMetaInfo, Read(*in, {"A"}));
}

TEST(PacketDeserializer, AMissingFieldDoesNotCostTheLaterOnes) {
  const auto in = Open("<C>3</C><D>4</D>");
  for (const char* missing : {"A", "B"}) {
    EXPECT_FALSE(in->MayHaveField(missing));
    EXPECT_ERROR(Code::InconsistentMetaInfo, Read(*in, {missing}));
  }
  EXPECT_EQ(Read(*in, {"C"}), 3);
  EXPECT_EQ(Read(*in, {"D"}), 4);
}

TEST(PacketDeserializer, AStrictReadUsesUpTheNextChildAndNeverSearches) {
  const auto in = Open("<A>1</A><B>2</B>");
  // The next child is A, so the strict read fails and uses A up. That is why the same call
  // succeeds the second time.
  EXPECT_ERROR(Code::InconsistentMetaInfo, Read(*in, {.Name = "B", .Strict = true}));
  EXPECT_EQ(Read(*in, {.Name = "B", .Strict = true}), 2);
}

TEST(PacketDeserializer, InheritsVersionsAndPassesOverUnreadChildren) {
  const auto in = Open(R"(<a version="7"><b version="x">5</b><unread/></a><c>6</c>)", 3);
  {
    // The version "x" is no number, so b inherits 7 from a. The scope without a name enters
    // nothing, and the read without a name takes the text of b itself.
    const ReadMetaInfoScope a(*in, {"a"});
    const ReadMetaInfoScope b(*in, {"b"});
    const ReadMetaInfoScope unnamed(*in, {});
    EXPECT_EQ(in->GetSubjectVersion(), 7u);
    EXPECT_EQ(Read(*in, {}), 5);
  }
  EXPECT_EQ(in->GetSubjectVersion(), 3u);
  // Leaving a passes over its unread child; otherwise this strict read would not find c next.
  EXPECT_EQ(Read(*in, {.Name = "c", .Strict = true}), 6);
}

TEST(PacketDeserializer, FailsEveryReadOfAMalformedPacket) {
  for (const char* packet : {"", "<r><a>1</a>", "<r><a>1</a></r>x"}) {
    // Creating the deserializer succeeds even for an empty packet, a cut one or one with text
    // after its root. The failure shows at each later call, except that peeking gives an empty
    // name.
    const auto in = CreateXMLPacketDeserializer(packet);
    EXPECT_ERROR(Code::NoData, Read(*in, {"a"}));
    EXPECT_ERROR(Code::NoMetaInfo, in->StartReadMetaInfo({"a"}));
    EXPECT_ERROR(Code::NoMetaInfo, in->FinishReadMetaInfo({"a"}));
    EXPECT_ERROR(Code::InconsistentMetaInfo, in->GetSubjectVersion());
    EXPECT_EQ(in->PeekNextTag().Name, "");
  }
}

TEST(PacketDeserializerDeathTest, AssertsOnLeavingWhatWasNotEntered) {
  const auto in = Open("<a/>");
  // The death check runs its statement in a child process, so here the deserializer still stands
  // at the root afterwards.
  EXPECT_DEATH(in->FinishReadMetaInfo({"XML_SERIALIZER"}), "Inconsistent meta");
  in->StartReadMetaInfo({"a"});
  EXPECT_DEATH(in->FinishReadMetaInfo({"b"}), "Inconsistent meta");
}

}  // namespace
}  // namespace Serialization
