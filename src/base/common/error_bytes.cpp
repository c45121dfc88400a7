/*
 * Turns an error chain into bytes and builds one again from bytes, within limits on its length and
 * its texts. SerializeError writes a record for each link, outermost first. DeserializeError
 * checks the version byte, has a RecordReader deliver errors until the end or a fault, and then
 * links them from the last one back. DeserializeOutcome adds the distinction between success and
 * bytes that cannot be read.
 */
#include "base/common/error_bytes.h"

#include <mutex>
#include <optional>
#include <set>

#include "base/common/format.h"
#include "base/common/immortal.h"
#include "base/common/little_endian.h"
#include "base/common/text_conversion.h"
#include "messages/core.h"

namespace Common {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint8_t Version = 1;
constexpr std::uint8_t NarrowType = 'A';
constexpr std::uint8_t WideType = 'W';
constexpr std::uint8_t NumberType = 'N';

/// "…", after a text that was cut.
constexpr std::string_view CutMark = "\xE2\x80\xA6";

constexpr std::string_view FileProperty = "$file";
constexpr std::string_view FunctionProperty = "$func";
constexpr std::string_view LineProperty = "$line";

void WriteText(Bytes& out, std::string_view text) {
  // A NUL ends a text in this form, so anything after one inside the text is dropped; otherwise
  // the reader would take it for the next field. "ab", NUL, "cd" is written as "ab" and one NUL.
  text = text.substr(0, text.find('\0'));
  out.insert(out.end(), text.begin(), text.end());
  out.push_back(0);
}

void WriteProperty(Bytes& out, std::string_view name, const ErrorProperty::Variant& value) {
  if (name.empty())
    return;
  WriteText(out, name);
  if (const auto* narrow = std::get_if<std::string>(&value)) {
    out.push_back(NarrowType);
    WriteText(out, *narrow);
  } else if (const auto* wide = std::get_if<std::u16string>(&value)) {
    out.push_back(WideType);
    WriteText(out, Utf16ToUtf8(*wide));
  } else {
    out.push_back(NumberType);
    AppendLittleEndian(out, std::get<std::uint64_t>(value));
  }
}

void WriteRecord(Bytes& out, const Error& error) {
  const ErrorLocation where = error.GetLocation();
  AppendLittleEndian(out, error.GetCode());
  AppendLittleEndian(out, where.Id);
  WriteText(out, Utf16ToUtf8(error.GetText()));
  for (const ErrorProperty& property : error.GetProperties())
    WriteProperty(out, property.Name, property.Value);
  if (!where.File.empty())
    WriteProperty(out, FileProperty, std::string(where.File));
  if (!where.Function.empty())
    WriteProperty(out, FunctionProperty, std::string(where.Function));
  if (where.Line != 0)
    WriteProperty(out, LineProperty, std::uint64_t{where.Line});
  // Reads back as an empty property name, which ends the loop in Next. WriteProperty skips empty
  // names for the same reason.
  out.push_back(0);
}

bool IsUtf8Continuation(char byte) {
  return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

/// A copy that lives as long as the process, as the texts of an ErrorLocation must.
std::string_view InternErrorName(const std::string& name) {
  static std::mutex mutex;
  static Immortal<std::set<std::string>> pool;
  const std::lock_guard lock(mutex);
  // Elements of a std::set do not move when others are inserted, so the view stays valid. A name
  // that is already there gives the existing element.
  return *pool->insert(name).first;
}

/// Moves the property into `where` if it is one of the three that give the place.
bool TakeAsPlace(const ErrorProperty& property, ErrorLocation& where) {
  // The type has to match too: a "$line" that holds a text stays an ordinary property.
  const auto* text = std::get_if<std::string>(&property.Value);
  const auto* number = std::get_if<std::uint64_t>(&property.Value);
  if (text && property.Name == FileProperty)
    where.File = InternErrorName(*text);
  else if (text && property.Name == FunctionProperty)
    where.Function = InternErrorName(*text);
  else if (number && property.Name == LineProperty)
    where.Line = static_cast<std::uint32_t>(*number);
  else
    return false;
  return true;
}

// Reads fields in the order in which WriteRecord puts them. A fault sticks: Fail empties Rest, so
// later reads fail as well, and Next needs to test Faulty only once, after the last field. It
// refers to the caller's bytes, which must outlive it.
class RecordReader {
public:
  explicit RecordReader(std::span<const std::uint8_t> bytes)
    : Rest(reinterpret_cast<const char*>(bytes.data()), bytes.size()) {}

  /// The next error, without its cause; success at the end and at a fault.
  Error Next() {
    // With no bytes left this read already fails, which is how the end shows. A record with code 0
    // ends the reading too, since Foreign makes success of it.
    const auto code = Number<ErrorCode>();
    ErrorLocation where{.Id = Number<std::uint64_t>()};
    std::u16string text = WideText();
    std::vector<ErrorProperty> properties;
    for (auto name = ShortText(); !name.empty(); name = ShortText()) {
      ErrorProperty property{std::move(name), Value()};
      if (!TakeAsPlace(property, where))
        properties.push_back(std::move(property));
    }
    if (Faulty)
      return Error();
    // What was read is the sender's: its texts are searched for what a line keeps back.
    return std::move(Error::Foreign(code, std::move(text), where, std::move(properties)).SetSent());
  }

private:
  template <typename T>
  T Fail() {
    Faulty = true;
    Rest = {};
    return T{};
  }

  template <typename T>
  T Number() {
    if (Rest.size() < sizeof(T))
      return Fail<T>();
    const auto value = LoadLittleEndian<T>(Rest.data());
    Rest.remove_prefix(sizeof(T));
    return value;
  }

  std::string_view Text() {
    const std::size_t length = Rest.find('\0');
    if (length == Rest.npos)
      return Fail<std::string_view>();
    // The exchange moves Rest past the NUL and hands back the old view: from "ab", NUL, "cd", NUL
    // it returns "ab" and leaves "cd", NUL.
    return std::exchange(Rest, Rest.substr(length + 1)).substr(0, length);
  }

  /// At most MaxErrorTextBytes of the next text, and the mark of a cut.
  std::string ShortText() {
    const std::string_view whole = Text();
    if (whole.size() <= MaxErrorTextBytes)
      return std::string(whole);
    // Steps back to the start of a character, so that none is split: if a two-byte character fills
    // bytes 4095 and 4096, `end` goes from 4096 to 4095. The mark comes on top of the limit, yet a
    // text cut once comes out the same when it is read again, because the cut then falls at the
    // start of the mark.
    std::size_t end = MaxErrorTextBytes;
    while (end > 0 && IsUtf8Continuation(whole[end]))
      --end;
    return std::string(whole.substr(0, end)).append(CutMark);
  }

  std::u16string WideText() {
    std::u16string text;
    return Utf8ToUtf16(text, ShortText()) ? text : Fail<std::u16string>();
  }

  ErrorProperty::Variant Value() {
    switch (Number<std::uint8_t>()) {
      case NarrowType:
        return ShortText();
      case WideType:
        return WideText();
      case NumberType:
        return Number<std::uint64_t>();
      default:
        // The length of a value of unknown type is unknown, so nothing after it could be read.
        return Fail<std::uint64_t>();
    }
  }

  std::string_view Rest;
  bool Faulty = false;
};

}  // namespace

Bytes SerializeError(const Error& error) {
  Bytes bytes{Version};
  for (Error link = error; link; link = link.GetNested())
    WriteRecord(bytes, link);
  return bytes;
}

Error DeserializeError(std::span<const std::uint8_t> bytes) {
  if (bytes.empty() || bytes.front() != Version)
    return {};
  RecordReader reader(bytes.subspan(1));
  std::vector<Error> links;
  std::uint64_t leftOut = 0;
  for (Error link = reader.Next(); link; link = reader.Next()) {
    if (links.size() < MaxErrorsRead)
      links.push_back(std::move(link));
    else
      ++leftOut;
  }
  // The count takes the place of the last error kept, so that a chain read and written again has
  // no more than MaxErrorsRead errors, and reads back as it was written.
  if (leftOut != 0) {
    // Of 70 errors, 64 are in `links` and 6 are counted. The 64th gives way to the count, which
    // therefore says 7, and 63 errors and the count remain.
    links.pop_back();
    links.push_back(Error(ErrorsLeftOutCode, Format(Msg::ErrorsLeftOut, leftOut + 1)));
  }

  Error chain;
  // The last link comes first, with success as its cause; each earlier one then takes the chain so
  // far as its cause.
  for (; !links.empty(); links.pop_back())
    chain = std::move(links.back().SetNested(std::move(chain)));
  return chain;
}

Error DeserializeOutcome(std::span<const std::uint8_t> bytes) {
  // Has to be tested first, because DeserializeError returns success for unreadable bytes as well.
  if (bytes.size() == 1 && bytes.front() == Version)
    return {};
  const Error error = DeserializeError(bytes);
  return error ? error : Error(UnreadableErrorCode, Msg::UnreadableError);
}

}  // namespace Common
