/*
 * Keeps an error as a pointer to a reference-counted record, with null for success, and links
 * records through Nested into a chain of causes. Constructors and factories get their records from
 * MakeRecord, copies share them, and ReleaseRecord takes references back. A method that alters an
 * existing record calls Unshare first, so other holders keep what they had; if that fails for lack
 * of memory, the error stays as it was. The free functions at the end build chains out of these
 * methods.
 */
#include "base/common/error.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <new>
#include <system_error>
#include <vector>

#include "base/common/immortal.h"
#include "base/common/text_conversion.h"

namespace Common {

// Content is what Unshare copies as a whole; Nested and References belong to one block. No
// destructor releases Nested, so whoever deletes a block must take over that reference, as
// ReleaseRecord does.
struct Detail::ErrorBlock {
  struct Content {
    ErrorCode Code = 0;
    ErrorLocation Where;
    /// A text of the catalog is referred to; any other is owned.
    std::u16string_view CatalogText;
    std::u16string OwnText;
    std::vector<ErrorProperty> Properties;
    bool RaisedHere = true;
    bool Shown = false;
    bool Sent = false;
  };

  Content Data;
  /// Holds one reference. It is a plain pointer so that a long chain is released in a loop.
  ErrorBlock* Nested = nullptr;
  std::atomic<std::uint64_t> References = 1;
};

namespace {

using Detail::ErrorBlock;

constexpr std::string_view ModuleProperty = "$module";
constexpr const char* ModuleTag = "klt5cli_glxa64_42582";

ErrorBlock* Share(ErrorBlock* record) noexcept {
  if (record)
    record->References.fetch_add(1, std::memory_order_relaxed);
  return record;
}

void ReleaseRecord(ErrorBlock* record) noexcept {
  // fetch_sub returns the count before the decrement, so 1 means that this was the last reference.
  // The loop goes on with the reference that the deleted record held on its cause, and stops at a
  // record that someone else still holds.
  while (record && record->References.fetch_sub(1, std::memory_order_acq_rel) == 1) {
    const std::unique_ptr<ErrorBlock> last(record);
    record = last->Nested;
  }
}

/// Its first reference is never given up, and it is never destroyed.
ErrorBlock* GetOutOfMemoryErrorBlock() noexcept {
  static Immortal<ErrorBlock> record(ErrorBlock::Content{.Code = OutOfMemoryCode});
  return &*record;
}

// Code 0 gives null before `fill` runs, so a text passed with it is dropped. A std::bad_alloc from
// the allocation or from `fill` ends in the shared out-of-memory record, without the code and
// place asked for. Any other exception would terminate the program, because the function is
// noexcept.
template <typename Fill>
ErrorBlock* MakeRecord(ErrorCode code, const ErrorLocation& where, Fill fill) noexcept {
  if (code == 0)
    return nullptr;
  try {
    auto record = std::make_unique<ErrorBlock>(ErrorBlock::Content{.Code = code, .Where = where});
    fill(record->Data);
    return record.release();
  } catch (const std::bad_alloc&) {
    return Share(GetOutOfMemoryErrorBlock());
  }
}

template <typename T>
const T* FindProperty(const ErrorBlock* record, std::string_view name) {
  if (!record)
    return nullptr;
  const auto& properties = record->Data.Properties;
  const auto found = std::ranges::find(properties, name, &ErrorProperty::Name);
  return found != properties.end() ? std::get_if<T>(&found->Value) : nullptr;
}

}  // namespace

Error::Error(ErrorCode code, ErrorLocation where) noexcept
  : Record(MakeRecord(code, where, [](auto&) {})) {}

Error::Error(ErrorCode code, MessageId text, ErrorLocation where) noexcept
  : Record(
        MakeRecord(code, where, [&](auto& data) { data.CatalogText = Messages::GetText(text); })) {}

Error::Error(ErrorCode code, std::u16string_view text, ErrorLocation where) noexcept
  : Record(MakeRecord(code, where, [&](auto& data) { data.OwnText = text; })) {}

Error::Error(ErrorCode code, std::string_view text, ErrorLocation where) noexcept
  : Record(MakeRecord(code, where, [&](auto& data) { data.OwnText = Widen(text); })) {}

Error Error::Foreign(ErrorCode code, std::u16string text, ErrorLocation where,
                     std::vector<ErrorProperty> properties) {
  Error error;
  error.Record = MakeRecord(code, where, [&](auto& data) {
    data.OwnText = std::move(text);
    data.Properties = std::move(properties);
    // Keeps GetProperties from adding this program's tag to an error that may bring its own
    // "$module".
    data.RaisedHere = false;
  });
  return error;
}

Error Error::OutOfMemory() noexcept {
  Error error;
  error.Record = Share(GetOutOfMemoryErrorBlock());
  return error;
}

Error::Error(const Error& other) noexcept : Record(Share(other.Record)) {}

Error::~Error() {
  ReleaseRecord(Record);
}

ErrorCode Error::GetCode() const {
  return Record ? Record->Data.Code : 0;
}

std::u16string_view Error::GetText() const {
  if (!Record)
    return {};
  return Record->Data.CatalogText.empty() ? Record->Data.OwnText : Record->Data.CatalogText;
}

ErrorLocation Error::GetLocation() const {
  return Record ? Record->Data.Where : ErrorLocation{};
}

Error Error::GetNested() const {
  Error cause;
  cause.Record = Record ? Share(Record->Nested) : nullptr;
  return cause;
}

Error Error::Find(ErrorCode code) const {
  Error link = *this;
  while (link && link.GetCode() != code)
    link = link.GetNested();
  return link;
}

std::vector<ErrorProperty> Error::GetProperties() const {
  if (!Record)
    return {};
  auto properties = Record->Data.Properties;
  // The tag is added to the returned copy and not stored, so GetNarrowProperty answers for it
  // separately.
  if (Record->Data.RaisedHere)
    properties.push_back({std::string(ModuleProperty), ModuleTag});
  return properties;
}

std::uint64_t Error::GetNumberProperty(std::string_view name) const {
  const auto* number = FindProperty<std::uint64_t>(Record, name);
  return number ? *number : 0;
}

const char* Error::GetNarrowProperty(std::string_view name) const {
  if (Record && Record->Data.RaisedHere && name == ModuleProperty)
    return ModuleTag;
  const auto* text = FindProperty<std::string>(Record, name);
  return text ? text->c_str() : nullptr;
}

const char16_t* Error::GetWideProperty(std::string_view name) const {
  const auto* text = FindProperty<std::u16string>(Record, name);
  return text ? text->c_str() : nullptr;
}

/// Makes this error the only owner of its record; false when memory is short.
bool Error::Unshare() noexcept {
  // The out-of-memory record keeps one reference for itself, so an error that holds it sees at
  // least 2 here and gets a copy. Callers check first that Record is not null.
  if (Record->References.load(std::memory_order_acquire) == 1)
    return true;
  try {
    // The causes are shared, not copied. What can throw comes before Record is exchanged, so a
    // failure changes nothing.
    auto copy = std::make_unique<ErrorBlock>(Record->Data);
    copy->Nested = Share(Record->Nested);
    ReleaseRecord(std::exchange(Record, copy.release()));
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

// `cause` holds its own reference, so even error.SetNested(error) makes no ring: the count is then
// 2, Unshare copies the record, and the copy gets the old one as its cause.
Error& Error::SetNested(Error cause) noexcept {
  if (!Record)
    std::swap(Record, cause.Record);
  else if (Unshare()) {
    std::swap(Record->Nested, cause.Record);
    Record->Data.Shown = false;
  }
  return *this;
}

Error& Error::SetProperty(std::string_view name, ErrorProperty::Variant value) {
  if (!Record || !Unshare())
    return *this;
  Record->Data.Shown = false;
  auto& properties = Record->Data.Properties;
  // A known name keeps its position, even if the type of its value changes; a new one goes to the
  // end.
  const auto known = std::ranges::find(properties, name, &ErrorProperty::Name);
  if (known != properties.end())
    known->Value = std::move(value);
  else
    properties.push_back({std::string(name), std::move(value)});
  return *this;
}

Error& Error::SetDebugTraceLevel() {
  return SetProperty("TraceLevel", std::uint64_t{1});
}

bool Error::IsSent() const {
  return Record && Record->Data.Sent;
}

Error& Error::SetSent() {
  // The record of an allocation that failed is shared, and is never read from a reply.
  if (Record && Record != GetOutOfMemoryErrorBlock() && Unshare())
    Record->Data.Sent = true;
  return *this;
}

bool Error::IsShown() const {
  return Record && Record->Data.Shown;
}

Error& Error::SetShown() {
  // The record of an allocation that failed is shared, and has nothing to show.
  if (Record && Record != GetOutOfMemoryErrorBlock() && Unshare())
    Record->Data.Shown = true;
  return *this;
}

void Error::ThrowIfFailed() const {
  if (Record)
    throw *this;
}

Error MarkSent(const Error& chain) {
  std::vector<Error> links;
  for (Error link = chain; link; link = link.GetNested())
    links.push_back(link);
  Error marked;
  // Goes from the innermost link outwards, since each copy must hold the marked copy of its cause:
  // for A, B, C it makes C, then B on C, then A on B. `links` still holds the originals, so
  // SetSent works on copies.
  for (auto link = links.rbegin(); link != links.rend(); ++link) {
    Error copy = *link;
    copy.SetSent().SetNested(marked);
    marked = std::move(copy);
  }
  return marked;
}

Error& AddPosixError(Error& error, int errnoValue) {
  // The code is the same for every errno value; the value itself, say 2, goes into the "code"
  // property.
  Error cause(PosixErrorCode, std::generic_category().message(errnoValue));
  cause.SetProperty("code", static_cast<std::uint64_t>(errnoValue));
  return error.SetNested(std::move(cause));
}

Error AddPosixError(Error&& error, int errnoValue) {
  // `error` is an lvalue here, so this calls the overload above and not itself.
  return std::move(AddPosixError(error, errnoValue));
}

Error NestCurrentException(Error error) {
  try {
    // Throws the exception being handled again, so that the handlers can sort it by type. Outside
    // a catch block there is none, and this would call std::terminate.
    throw;
  } catch (const Error& cause) {
    error.SetNested(cause);
  } catch (const std::bad_alloc&) {
    error.SetNested(Error::OutOfMemory());
  }
  return error;
}

Error MakeReturnCodeError(ErrorCode code, std::u16string_view text, ErrorLocation where) {
  return Error(code, text, where).SetProperty("IsReturnCode", std::uint64_t{1});
}

}  // namespace Common
