#include "requests/plan_exchange/plan_exchange.h"

#include <csignal>

#include <gmock/gmock.h>
#include <json/reader.h>
#include <json/writer.h>

#include "base/common/text_conversion.h"
#include "base/workers/interruption.h"

namespace CommandLine {
namespace {

using namespace std::literals;

/// Piece sizes from one byte, where every container is laid out here, to more than any document
/// below, where the reader takes each whole.
constexpr std::size_t PieceSizes[] = {1, 2, 7, 64, 1 << 20};

/// How the library's own writer lays out the whole document.
std::string LayOutWhole(std::string_view body) {
  Json::Value value;
  Json::Reader reader;
  EXPECT_TRUE(reader.parse(body.data(), body.data() + body.size(), value, true)) << body;
  return Json::StyledWriter().write(value);
}

TEST(LayOutPlan, LaysOutAPlanInPiecesAsTheWriterLaysItOutWhole) {
  const std::string manyScalars =
      "[0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24]";
  const std::string fewScalars = "[0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23]";
  const std::string documents[] = {
      R"({"name":"Nightly","id":"a1","steps":[1,2],"options":{"b":true,"a":null}})",
      " \t\r\n{ \"z\" : [ ] , \"a\" : { } ,\"m\":[ {  } , [ ] ] }\n ",
      "{\"few\":" + fewScalars + ",\"many\":" + manyScalars + ",\"nested\":[" + manyScalars + "," +
          fewScalars + "]}",
      R"(["a string of thirty characters","a string of thirty characters","and a third one"])",
      R"([[[[["deep"]]],{"x":{"y":{"z":[-1.5e3,0.25,"\u00e4\"\\\/\t"]}}}]])",
      "{\"\xC3\xA4\":1,\"b\":2,\"B\":3,\"a\\u0000b\":4,\"\":5}",
      R"("a lone string")",
      "[true,false,null,-0,1E2,18446744073709551615,-9223372036854775808]",
      "[{\"a\":[]},{\"a\":[1,2,3]},[[]],[{}]]",
  };
  for (const std::string& document : documents) {
    const std::string whole = LayOutWhole(document);
    for (const std::size_t pieceBytes : PieceSizes)
      EXPECT_EQ(LayOutPlan(document, pieceBytes).Text, whole)
          << document << "\nin pieces of " << pieceBytes;
  }
}

TEST(LayOutPlan, RefusesWhatItCouldNotWriteAsItWas) {
  const std::pair<std::string, std::string> cases[] = {
      {R"({"a":1,"a":2})", "Duplicate key: 'a'"},
      {R"({"b":{"c":[1,{"d":0,"d":0}]},"e":0})", "Duplicate key: 'd'"},
      {R"({"a":1} {"b":2})", "Extra non-whitespace"},
      {R"([1,2] x)", "Extra non-whitespace"},
      {R"([1,2,])", ""},
      {R"({"a":1,})", ""},
      {R"({"a" 1})", ""},
      {R"({"a":[1,2)", ""},
      {R"([{"a":1])", ""},
      {R"(['a'])", ""},
      {R"([NaN])", ""},
      {"[\"\xC3\"]", "It is not UTF-8 text."},
      {"{\"\xC0\xAF\":1}", "It is not UTF-8 text."},
      // Halves of surrogate pairs, alone and as a pair, in their three-byte forms.
      {"{\"s\":\"\xED\xA0\x80\"}", "It is not UTF-8 text."},
      {"[\"a\xED\xBF\xBF\"]", "It is not UTF-8 text."},
      {"[\"\xED\xA0\xBD\xED\xB8\x80\"]", "It is not UTF-8 text."},
      {"[18446744073709551617]", "The number 18446744073709551617 cannot be written"},
      {"[1,{\"a\":[0.1]}]", "The number 0.1 cannot be written"},
      {"[1e400]", "'1e400' is not a number."},
      {"123456789012345678901234567890", "The number 123456789012345678901234567890"},
      {"", ""},
      // Comments that the end of the plan cuts short.
      {"true/*//", "Syntax error"},
      {"[1]/*/", "Syntax error"},
      {"[1 /* open", ""},
      // A comma before the end of an object whose last name is empty, which the reader takes.
      {"{\"\":5,}", "Syntax error"},
      {"{\"a\":{\"\":[] , /* c */\n}}", "Syntax error"},
  };
  for (const auto& [body, text] : cases) {
    for (const std::size_t pieceBytes : {std::size_t{1}, std::size_t{1} << 20}) {
      SCOPED_TRACE(body + " in pieces of " + std::to_string(pieceBytes));
      try {
        LayOutPlan(body, pieceBytes);
        ADD_FAILURE() << "taken";
      } catch (const Common::Error& error) {
        EXPECT_EQ(error.GetCode(), 0x1510054u);
        const std::string message = Common::Utf16ToUtf8(error.GetText());
        EXPECT_THAT(message, testing::StartsWith("The plan was not written"));
        EXPECT_THAT(message, testing::HasSubstr(text));
      }
    }
  }
}

TEST(LayOutPlan, EndsALayoutInPiecesAtAnInterrupt) {
  const std::string plan = R"({"name":"Nightly","steps":[1,2,3],"options":{"b":true}})";
  // The first look makes the place where an interrupt is told, which stands empty.
  ASSERT_EQ(Workers::Interruption::GetSignal(), 0);
  Workers::Interruption::Raise(SIGINT);
  try {
    LayOutPlan(plan, 8);
    ADD_FAILURE() << "laid out";
  } catch (const Common::Error& error) {
    EXPECT_EQ(error.GetCode(), 0x1512072u);
    EXPECT_EQ(Common::Utf16ToUtf8(error.GetText()),
              "The plan was not written: the command was interrupted while it laid the plan out.");
  }
  EXPECT_EQ(Workers::Interruption::Take(), SIGINT);
  EXPECT_EQ(LayOutPlan(plan, 8).Text, LayOutWhole(plan));
}

TEST(LayOutPlan, KeepsCommentsAndCutsTheBodyAtItsFirstNul) {
  const std::string body = "{\"b\":1, // one\n\"a\":[1,2]}\0{"s;
  const std::string expected = "{\n   \"a\" : [ 1, 2 ],\n   \"b\" : 1 // one\n}\n";
  for (const std::size_t pieceBytes : PieceSizes)
    EXPECT_EQ(LayOutPlan(body, pieceBytes).Text, expected);
}

TEST(LayOutPlan, EndsALineAtEachCommentOnTheLineOfItsValue) {
  // A comment that ends with blanks had the writer write the rest of the plan into it.
  const std::pair<std::string, std::string> cases[] = {
      {"{\"a\":55 // one  \n}", "{\n   \"a\" : 55 // one\n}\n"},
      {"{\"a\":[1, // one \t \n2], \"b\":0}",
       "{\n   \"a\" : [\n      1, // one\n      2\n   ],\n   \"b\" : 0\n}\n"},
      {"{\"a\":{\"b\":true // one \n}}", "{\n   \"a\" : {\n      \"b\" : true // one\n   }\n}\n"},
      {"[1 //  \n]", "[\n   1 //\n]\n"},
      // A quote within a comment begins no string.
      {"[1] /* \" */", "[ 1 ] /* \" */\n"},
      {"{\"a\":1 // \"\n}", "{\n   \"a\" : 1 // \"\n}\n"},
  };
  for (const auto& [body, expected] : cases) {
    const std::string plan = LayOutPlan(body, 1 << 20).Text;
    EXPECT_EQ(plan, expected) << body;
    EXPECT_EQ(LayOutPlan(plan, 1 << 20).Text, plan) << body;
  }
}

}  // namespace
}  // namespace CommandLine
