/*
 * Finds the texts in a request, spells each in many ways and writes the spellings into an error or
 * into an answer. CollectTexts walks the request and marks what holds a secret, EchoedSpellings
 * derives the spellings and Quoted sets each off with several kinds of quotes. EchoRequest turns
 * them into a chain of nested errors, while EchoInFreeText appends them to the descriptive fields
 * of an answer. EchoMemory gathers secrets by connection, under a lock, so that an answer can also
 * repeat those of earlier calls.
 */
#include "tests/support/fake_service/echo.h"

#include <algorithm>

#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/unistr.h>
#include <unicode/utf16.h>

#include "base/common/characters.h"
#include "base/common/error_bytes.h"
#include "base/common/text_conversion.h"

namespace Fake {
namespace {

/// So many causes, beside the error and what the client wraps around it, as an error from outside
/// keeps; a text whose spellings would be cut is not echoed.
constexpr std::size_t MostEchoed = Common::MaxErrorsRead / 2;
// Counted in UTF-16 units of the text itself, not of its spellings, which can be longer: 200 ASCII
// letters with every byte percent-encoded take 600.
constexpr std::size_t LongestEchoed = 200;
constexpr Common::ErrorCode EchoCode = 0x40011;

// The root locale keeps the result the same on every machine; under a Turkish locale, for one, "I"
// would not become "i". The string only borrows the text's buffer, and ICU copies it before it
// changes anything.
std::u16string Lower(std::u16string_view text) {
  icu::UnicodeString read(false, text.data(), static_cast<int32_t>(text.size()));
  read.toLower(icu::Locale::getRoot());
  return {read.getBuffer(), static_cast<std::size_t>(read.length())};
}

std::u16string Upper(std::u16string_view text) {
  icu::UnicodeString read(false, text.data(), static_cast<int32_t>(text.size()));
  read.toUpper(icu::Locale::getRoot());
  // The length is read after the change, because upper case can be longer: "ß" becomes "SS".
  return {read.getBuffer(), static_cast<std::size_t>(read.length())};
}

// Gives the text back unchanged if ICU cannot load the form or fails to normalize.
std::u16string Normalized(std::u16string_view text, bool composed) {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* form = composed ? icu::Normalizer2::getNFCInstance(status)
                                          : icu::Normalizer2::getNFDInstance(status);
  const icu::UnicodeString read(false, text.data(), static_cast<int32_t>(text.size()));
  const icu::UnicodeString normal = U_SUCCESS(status) ? form->normalize(read, status) : read;
  return U_SUCCESS(status) ? std::u16string(normal.getBuffer(), normal.length())
                           : std::u16string(text);
}

bool IsUnreserved(unsigned char byte) {
  return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
         (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_' || byte == '~';
}

// Works on the UTF-8 bytes, so a character may take several escapes: "ä/b" becomes "%C3%A4%2Fb",
// and with `everyByte` the "b" becomes "%62" too. A slash is escaped in both cases.
std::u16string Encoded(std::u16string_view text, bool everyByte) {
  constexpr char Digits[] = "0123456789ABCDEF";
  std::u16string encoded;
  for (const char byte : Common::Utf16ToUtf8(text)) {
    // Without the cast, a byte above 0x7F could be negative where char is signed, and so would be
    // the index into Digits.
    const auto value = static_cast<unsigned char>(byte);
    if (!everyByte && IsUnreserved(value)) {
      encoded += static_cast<char16_t>(value);
    } else {
      encoded += u'%';
      encoded += static_cast<char16_t>(Digits[value >> 4]);
      encoded += static_cast<char16_t>(Digits[value & 0xF]);
    }
  }
  return encoded;
}

/// Each "%XX" as its byte, read as UTF-8; the text as it is where the bytes are no UTF-8.
std::u16string Decoded(std::u16string_view text) {
  // Bytes are gathered first and read as text only at the end, since one character may be spread
  // over several escapes, as in "%C3%A4".
  std::string bytes;
  for (std::size_t at = 0; at < text.size(); ++at) {
    // A '%' without two hex digits after it stays as it is. The text is decoded once only: "%2541"
    // gives "%41", not "A".
    if (text[at] == u'%' && at + 2 < text.size() && Common::HexDigitValue(text[at + 1]) >= 0 &&
        Common::HexDigitValue(text[at + 2]) >= 0) {
      bytes += static_cast<char>(Common::HexDigitValue(text[at + 1]) * 16 +
                                 Common::HexDigitValue(text[at + 2]));
      at += 2;
    } else {
      // A whole character: both halves of a surrogate pair.
      const std::size_t units = U16_IS_LEAD(text[at]) && at + 1 < text.size() ? 2 : 1;
      bytes += Common::Utf16ToUtf8(text.substr(at, units));
      at += units - 1;
    }
  }
  // One bad byte leaves the whole text undecoded, its valid escapes included.
  return Common::IsUtf8(bytes) ? Common::Utf8ToUtf16(bytes) : std::u16string(text);
}

/// As a service reads a path: a run of separators as one, without "." segments or a separator at
/// the end.
std::u16string ReadAsPath(std::u16string_view text) {
  std::u16string read;
  // Splits at both kinds of slash and joins with '/': "/a//./b/" gives "/a/b", and "a\b" gives
  // "a/b". Segments of ".." are kept. The loop ends because `from` passes the size after the last
  // segment.
  for (std::size_t from = 0; from <= text.size();) {
    const std::size_t end = std::min(text.find_first_of(u"/\\", from), text.size());
    const std::u16string_view segment = text.substr(from, end - from);
    if (!segment.empty() && segment != u".")
      read.append(read.empty() && from == 0 ? u"" : u"/").append(segment);
    from = end + 1;
  }
  // Matters where nothing but separators and dots was read: "/" and "//" then give "/" instead of
  // an empty text.
  return text.starts_with(u'/') && !read.starts_with(u'/') ? u"/" + read : read;
}

/// The password of an address with a scheme ("ftp://al:pw@nas/x"), as written in it.
std::u16string_view AddressPassword(std::u16string_view text) {
  const std::size_t scheme = text.find(u"://");
  if (scheme == text.npos)
    return {};
  const std::u16string_view rest = text.substr(scheme + 3);
  const std::size_t at = rest.rfind(u'@');
  if (at == rest.npos)
    return {};
  const std::size_t colon = rest.substr(0, at).find(u':');
  return colon == rest.npos ? std::u16string_view() : rest.substr(colon + 1, at - colon - 1);
}

bool NamesPassword(std::u16string_view text) {
  const std::u16string lower = Lower(text);
  return lower.find(u"password") != lower.npos || lower.find(u"pasword") != lower.npos;
}

struct RequestText {
  std::u16string Text;
  bool HoldsSecret;
};

// Texts of any depth are collected in request order, and empty ones and values of other kinds are
// skipped. `ofSecret` is handed down, so everything below a field named for a password is a
// secret, whatever the inner names are.
void CollectTexts(const Por::Unit& unit, bool ofSecret, std::vector<RequestText>& texts) {
  if (const auto* text = unit.AsIf<std::u16string>()) {
    if (text->empty())
      return;
    const std::u16string_view password = AddressPassword(*text);
    if (!password.empty())
      texts.push_back({std::u16string(password), true});
    texts.push_back({*text, ofSecret || !password.empty() || NamesPassword(*text)});
  } else if (const auto* elements = unit.AsIf<Por::Array>()) {
    for (const Por::Unit& element : *elements)
      CollectTexts(element, ofSecret, texts);
  } else if (const auto* properties = unit.AsIf<Por::Composite>()) {
    for (const Por::NamedUnit& property : *properties)
      CollectTexts(property.Value, ofSecret || NamesPassword(Common::Widen(property.Name)), texts);
  }
}

std::vector<RequestText> TextsOf(std::span<const Por::NamedUnit> request) {
  std::vector<RequestText> texts;
  for (const Por::NamedUnit& parameter : request)
    CollectTexts(parameter.Value, NamesPassword(Common::Widen(parameter.Name)), texts);
  // Secrets move to the front, and both halves keep the request's order. EchoRequest relies on
  // this: when it reaches its limit of causes, plain texts are the first to be left out.
  std::ranges::stable_partition(texts, &RequestText::HoldsSecret);
  return texts;
}

/// A spelling quoted in each way in which a service's text may set it off.
std::u16string Quoted(std::u16string_view spelling) {
  const std::u16string text(spelling);
  // The closing " and" puts a word after the "pass=" form, so that this value too is followed by
  // further text.
  return u"'" + text + u"' (" + text + u") \"" + text + u"\" pass=" + text + u" and";
}

/// The fields that a client shows as a service wrote them and holds to nothing.
bool IsFreeText(std::string_view name, bool ofActivity) {
  return name == "Description" || name == "Comment" || name == "Message" || name == "Text" ||
         (ofActivity && name == "Name");
}

// Walks the answer and changes it in place. The recursive calls stand left of the `||`, so one
// written field does not keep the others from being reached.
bool WriteInFreeText(Por::Unit& unit, std::u16string_view echo) {
  bool wrote = false;
  if (auto* elements = unit.AsIf<Por::Array>()) {
    for (Por::Unit& element : *elements)
      wrote = WriteInFreeText(element, echo) || wrote;
  } else if (auto* properties = unit.AsIf<Por::Composite>()) {
    const Por::Unit* type = unit.FindTrait(Por::TraitName::Is);
    const auto* typeName = type ? type->AsIf<std::u16string>() : nullptr;
    // Judged anew for each composite by its own type name; a Name in a composite nested inside an
    // activity is left alone unless that one is an activity too.
    const bool ofActivity = typeName && typeName->ends_with(u"::Activity");
    properties->ForEach([&](Por::Name name, Por::Unit& value) {
      if (auto* text = value.AsIf<std::u16string>(); text && IsFreeText(name, ofActivity)) {
        text->append(text->empty() ? u"" : u" ").append(echo);
        wrote = true;
      } else {
        wrote = WriteInFreeText(value, echo) || wrote;
      }
    });
  }
  return wrote;
}

}  // namespace

std::vector<std::u16string> EchoedSpellings(std::u16string_view text) {
  std::vector<std::u16string> spellings;
  const auto add = [&](std::u16string spelling) {
    if (!spelling.empty() && std::ranges::find(spellings, spelling) == spellings.end())
      spellings.push_back(std::move(spelling));
  };
  // Must outlive the loop, which holds a view of it. For a text without escapes it equals the
  // text, and the second round adds nothing new.
  const std::u16string decoded = Decoded(text);
  for (const std::u16string_view read : {text, std::u16string_view(decoded)}) {
    add(std::u16string(read));
    add(Upper(read));
    add(Lower(read));
    add(Normalized(read, false));
    add(Normalized(read, true));
    add(Encoded(read, false));
    add(Encoded(read, true));
    std::u16string backslashed(read);
    std::ranges::replace(backslashed, u'/', u'\\');
    add(std::move(backslashed));
    if (read.find_first_of(u"/\\") != read.npos)
      add(ReadAsPath(read));
  }
  return spellings;
}

namespace {

/// Each spelling of the text quoted, one after the other.
std::u16string QuotedSpellings(std::u16string_view text) {
  std::u16string quoted;
  for (const std::u16string& spelling : EchoedSpellings(text))
    quoted.append(quoted.empty() ? u"" : u" ").append(Quoted(spelling));
  return quoted;
}

}  // namespace

std::vector<std::u16string> EchoMemory::Carry(unsigned connection,
                                              std::vector<std::u16string> secrets) {
  const std::lock_guard lock(Mutex);
  // An empty secret, such as the password of a connection without one, would match nothing and is
  // dropped before it can be stored.
  std::erase(secrets, std::u16string());
  // Leaves early so that operator[] below does not create an entry for a connection that has
  // carried nothing.
  if (secrets.empty() && !Carried.contains(connection))
    return {};
  std::vector<std::u16string>& carried = Carried[connection];
  for (std::u16string& secret : secrets) {
    if (std::ranges::find(carried, secret) == carried.end())
      carried.push_back(std::move(secret));
  }
  // Copied while the lock is held, so the caller's list does not change with later calls.
  return carried;
}

bool HoldsSecret(std::span<const Por::NamedUnit> request) {
  return std::ranges::any_of(TextsOf(request), &RequestText::HoldsSecret);
}

std::vector<std::u16string> SecretTextsOf(std::span<const Por::NamedUnit> request) {
  std::vector<std::u16string> secrets;
  for (RequestText& text : TextsOf(request)) {
    if (text.HoldsSecret && std::ranges::find(secrets, text.Text) == secrets.end())
      secrets.push_back(std::move(text.Text));
  }
  return secrets;
}

bool EchoInFreeText(Por::Unit& answer, std::span<const std::u16string> texts) {
  if (texts.empty())
    return false;
  std::u16string echo;
  for (const std::u16string& text : texts) {
    // Overlong texts are left out one by one; if none remains, the answer is not touched and the
    // result is false.
    if (text.size() <= LongestEchoed)
      echo.append(echo.empty() ? u"" : u" ").append(QuotedSpellings(text));
  }
  return !echo.empty() && WriteInFreeText(answer, echo);
}

Common::Error EchoRequest(Common::Error error, std::span<const Por::NamedUnit> request) {
  std::vector<Common::Error> causes;
  std::vector<std::u16string> done;
  for (const RequestText& text : TextsOf(request)) {
    if (causes.size() == MostEchoed)
      break;
    // Skipped texts do not count towards the limit, which is compared with the causes made so far.
    if (text.Text.size() > LongestEchoed || std::ranges::find(done, text.Text) != done.end())
      continue;
    done.push_back(text.Text);
    Common::Error cause(EchoCode, u"Refused '" + text.Text + u"'.");
    std::size_t number = 0;
    for (const std::u16string& spelling : EchoedSpellings(text.Text))
      cause.SetProperty("Spelling" + std::to_string(++number), Quoted(spelling));
    causes.push_back(std::move(cause));
  }
  // The first text outermost, and the error of the call, if any, as the last cause.
  Common::Error chain = error ? error : Common::Error(EchoCode, u"The request is refused.");
  // Built from the inside out: texts a and b with the error e give a, caused by b, caused by e.
  for (auto cause = causes.rbegin(); cause != causes.rend(); ++cause)
    chain = std::move(cause->SetNested(chain));
  return chain;
}

}  // namespace Fake
