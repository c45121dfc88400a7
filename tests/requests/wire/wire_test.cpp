/*
 * Checks the bytes of the wire format against literal frames, in both directions: messages are
 * encoded and compared with them, and the payloads behind the header are decoded and compared with
 * the messages. Damaged payloads and headers have to end in a particular error code. The frame
 * decoder is also fed one stream in pieces of every size, since a connection may divide its bytes
 * anywhere.
 */
#include <gmock/gmock.h>

#include "requests/wire/errors.h"
#include "requests/wire/frame.h"
#include "requests/wire/messages.h"
#include "requests/wire/rest.h"
#include "tests/support/errors.h"

namespace Ipc {
namespace {

using namespace std::literals;

// The two examples of docs/wire.md.
constexpr std::string_view HelloFrame =
    "\x16\0\0\0\x01\0\0\0\0"
    "\x01\0\0\0\x23\0\0\0\x01"
    "\x02\0\0\0al"
    "\x03\0\0\0p\xC3\xA4"sv;
// The length in front counts the payload without the nine header bytes. Here 0x22 is 34: 16 for
// the three numbers, 4 for the count of pairs, 5 each for key and value, and 4 for the body, which
// has no length of its own and runs to the end. The sv suffix keeps the zero bytes, at which a
// plain C string would end.
constexpr std::string_view CallFrame =
    "\x22\0\0\0\x04\x07\0\0\0"
    "\xCD\0\0\0\x05\0\0\0\x03\0\0\0\0\0\0\0"
    "\x01\0\0\0\x01\0\0\0k\x01\0\0\0v"
    "<p/>"sv;

TEST(Frames, HaveTheDocumentedBytes) {
  const Hello hello{.ServiceId = 35, .UserName = u"al", .Password = u"pä"};
  const CallMessage call{205, 5, 3, {{"k", u"v"}}, "<p/>"};

  EXPECT_EQ(AsText(EncodeFrame(FrameType::Hello, NoCall, EncodeHello(hello))), HelloFrame);
  EXPECT_EQ(AsText(EncodeFrame(FrameType::Call, 7, EncodeCall(call))), CallFrame);
  EXPECT_EQ(DecodeCall(AsBytes(CallFrame.substr(FrameHeaderSize))), call);
}

// The REST examples of docs/wire.md.
constexpr std::string_view RestFrame =
    "\x1C\0\0\0\x0C\x04\0\0\0"
    "\x03\0\0\0GET\x02\0\0\0/p"
    "\x01\0\0\0\x01\0\0\0k\x01\0\0\0v\0"sv;
// The payload is 0x3C, or 60 bytes: 8 for the method, 6 for the path, 4 for a parameter count of
// zero, 1 that tells that a file follows, then 5, 10, 20 and 6 for its four fields.
constexpr std::string_view RestFileFrame =
    "\x3C\0\0\0\x0C\x05\0\0\0"
    "\x04\0\0\0POST\x02\0\0\0/i\0\0\0\0"
    "\x01\x01\0\0\0f\x06\0\0\0a.json\x10\0\0\0application/json\x02\0\0\0{}"sv;
// The status is a little-endian number of four bytes: 0x94 0x01 is 0x194, which is 404. The body
// is whatever follows it.
constexpr std::string_view RestReplyFrame = "\x06\0\0\0\x05\x04\0\0\0\x94\x01\0\0no"sv;

TEST(Frames, CarryARestRequestAndItsAnswer) {
  const RestMessage get{.Method = "GET", .Request = {.Path = "/p", .Parameters = {{"k", "v"}}}};
  const RestMessage post{.Method = "POST",
                         .Request = {.Path = "/i"},
                         .File = RestFilePart{.FieldName = "f",
                                              .FileName = "a.json",
                                              .ContentType = "application/json",
                                              .Content = {'{', '}'}}};
  const RestResponse answer{.Status = 404, .Body = {'n', 'o'}};

  EXPECT_EQ(AsText(EncodeFrame(FrameType::Rest, 4, EncodeRest(get))), RestFrame);
  EXPECT_EQ(AsText(EncodeFrame(FrameType::Rest, 5, EncodeRest(post))), RestFileFrame);
  EXPECT_EQ(AsText(EncodeFrame(FrameType::Reply, 4, EncodeRestResponse(answer))), RestReplyFrame);
  EXPECT_EQ(DecodeRest(AsBytes(RestFrame.substr(FrameHeaderSize))), get);
  EXPECT_EQ(DecodeRest(AsBytes(RestFileFrame.substr(FrameHeaderSize))), post);
  EXPECT_EQ(DecodeRestResponse(AsBytes(RestReplyFrame.substr(FrameHeaderSize))), answer);

  // Short, long, with a part of no known kind, or a name given twice.
  const std::string payload(RestFileFrame.substr(FrameHeaderSize));
  // Every proper prefix has to fail, the empty one included, so no field may be read as complete
  // when its bytes run out.
  for (std::size_t size = 0; size < payload.size(); ++size)
    EXPECT_ERROR(Code::ProtocolViolation, DecodeRest(AsBytes(payload).first(size)));
  EXPECT_ERROR(Code::ProtocolViolation, DecodeRest(AsBytes(payload + 'x')));
  std::string otherPart = payload;
  // Offset 18 is the byte that tells whether a file follows: 8 bytes of method, 6 of path and 4 of
  // parameter count come before it.
  otherPart[18] = '\x02';
  EXPECT_ERROR(Code::ProtocolViolation, DecodeRest(AsBytes(otherPart)));
  EXPECT_ERROR(Code::ProtocolViolation,
               DecodeRest(AsBytes("\x03\0\0\0GET\x02\0\0\0/p\x02\0\0\0"
                                  "\x01\0\0\0k\x01\0\0\0v\x01\0\0\0k\x01\0\0\0w\0"sv)));
  EXPECT_ERROR(Code::ProtocolViolation, DecodeRestResponse(AsBytes("\x94\x01\0"sv)));
}

TEST(Frames, AreFoundHoweverTheStreamIsDivided) {
  const std::string stream =
      std::string(CallFrame) + "\0\0\0\0\x0B\0\0\0\0"s + std::string(HelloFrame);
  // Steps run from single bytes to the whole stream at once, so the cuts fall within headers,
  // within payloads and between frames.
  for (std::size_t step = 1; step <= stream.size(); ++step) {
    FrameDecoder decoder;
    std::string again;
    for (std::size_t at = 0; at < stream.size(); at += step) {
      ByteView input = AsBytes(std::string_view(stream).substr(at, step));
      // Feed moves input past what it has used, and one piece may hold several frames, so it is
      // called until it has no more to give. The middle frame has no payload and is complete with
      // its header.
      while (const auto frame = decoder.Feed(input))
        again += AsText(EncodeFrame(frame->Type, frame->Call, frame->Payload));
    }
    EXPECT_EQ(again, stream) << step;
    EXPECT_FALSE(decoder.IsInsideFrame());
  }
}

TEST(Frames, AreJudgedByTheirHeaderAlone) {
  const auto feed = [](std::string_view header) {
    ByteView input = AsBytes(header);
    return FrameDecoder().Feed(input);
  };
  // The length 0x02000000, or 33554432 bytes, is the largest that is taken: no error, but no frame
  // either, as the payload has yet to come. One byte more is refused from the header alone.
  EXPECT_FALSE(feed("\0\0\0\x02\x05\x01\0\0\0"sv));
  EXPECT_ERROR(Code::FrameTooLarge, feed("\x01\0\0\x02\x05\x01\0\0\0"sv));
  EXPECT_ERROR(Code::FrameTooLarge, feed("\xFF\xFF\xFF\xFF\x05\x01\0\0\0"sv));
  EXPECT_ERROR(Code::ProtocolViolation, feed("\0\0\0\0\x00\x01\0\0\0"sv));
  EXPECT_ERROR(Code::ProtocolViolation, feed("\0\0\0\0\x0D\x01\0\0\0"sv));
}

TEST(Payloads, AreRefusedWhenShortLongOrEmptyOfMeaning) {
  const std::string hello(HelloFrame.substr(FrameHeaderSize));
  for (std::size_t size = 0; size < hello.size(); ++size)
    EXPECT_ERROR(Code::ProtocolViolation, DecodeHello(AsBytes(hello).first(size)));
  EXPECT_ERROR(Code::ProtocolViolation, DecodeHello(AsBytes(hello + 'x')));
  // After 16 bytes for the fixed numbers, the count of pairs reads as 0xFFFFFFFF with only four
  // bytes left, so a count must not be believed before the bytes are there.
  EXPECT_ERROR(Code::ProtocolViolation, DecodeCall(Bytes(24, 0xFF)));
  EXPECT_ERROR(Code::ProtocolViolation, DecodeFailure(Bytes{1}));
  EXPECT_ERROR(Code::ProtocolViolation, DecodeFailure(Bytes{}));
}

}  // namespace
}  // namespace Ipc
