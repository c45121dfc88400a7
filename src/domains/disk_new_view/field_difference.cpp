/*
 * Walks two records side by side and reports each place where they differ, with its dotted path
 * and both values put into words. The walk starts at an empty path and goes down through
 * composites and lists of one length; whatever else it meets is compared whole. At a difference,
 * the path is first searched for a secret name, then each side is worded or starred. No state is
 * kept between calls: the path travels in the arguments, and results leave through the callback in
 * the order of the walk.
 */
#include "domains/disk_new_view/field_difference.h"

#include <string_view>

#include "base/common/format.h"
#include "data/por/masked_copy.h"
#include "messages/disk_new_view.h"

namespace DiskManagement {
namespace {

using Common::Format;
using Por::Unit;

// Declared ahead because Listed and Shown call each other.
std::u16string Shown(const Unit* value, bool secret);

std::u16string Listed(const Por::Array& elements, bool secret) {
  std::u16string text;
  for (const Unit& element : elements) {
    // One nested element is enough to drop the text gathered so far: two numbers followed by a
    // record are told as 3 items.
    if (element.IsComposite() || element.IsArray())
      return Format(Msg::NewViewValueItems, elements.size());
    text += (text.empty() ? u"" : u", ") + Shown(&element, secret);
  }
  return text;
}

/// A value as a refusal shows it.
std::u16string Shown(const Unit* value, bool secret) {
  // A field absent on one side comes as null and is worded like a nil value.
  if (!value || value->IsNil())
    return Format(Msg::NewViewValueNone);
  const Unit masked = Por::Util::MaskedCopy(*value);
  // If masking changes any part of the value, the whole of it becomes stars, so this must come
  // before the value is worded.
  if (secret || masked != *value)
    return std::u16string(Por::Util::SecretMask);
  return value->Accept([&](const auto& content) -> std::u16string {
    using T = std::decay_t<decltype(content)>;
    // bool has to be tested first: it is also an unsigned integral type, and would otherwise be
    // shown as 1 or 0.
    if constexpr (std::is_same_v<T, bool>)
      return content ? u"true" : u"false";
    else if constexpr (std::is_integral_v<T> && std::is_unsigned_v<T>)
      return Format(u"{0}", static_cast<std::uint64_t>(content));
    else if constexpr (std::is_integral_v<T>)
      return Format(u"{0}", static_cast<std::int64_t>(content));
    else if constexpr (std::is_same_v<T, std::u16string>)
      return content.starts_with(TellsNumber) ? content.substr(1) : u"'" + content + u"'";
    else if constexpr (std::is_same_v<T, Common::Guid>)
      return Common::GuidToText(content);
    else if constexpr (std::is_same_v<T, Por::Blob>)
      return Format(Msg::NewViewValueBytes, content.size());
    else if constexpr (std::is_same_v<T, Por::Array>)
      return Format(Msg::NewViewValueList, Listed(content, secret));
    else
      return Format(Msg::NewViewValueRecord);
  });
}

/// Whether a step of the path names a secret: told only of a field that differs, as most do not.
bool IsSecretPath(std::string_view path) {
  while (!path.empty()) {
    const std::size_t dot = path.find('.');
    if (Por::Util::IsSecretName(path.substr(0, dot)))
      return true;
    // "SpaceVolume.Letter" is tested as "SpaceVolume", then as "Letter"; with no dot left, the
    // path becomes empty and the loop ends.
    path = dot == path.npos ? std::string_view() : path.substr(dot + 1);
  }
  return false;
}

/// Calls `emit` with each field in which the two differ, at any depth, by its path.
void CompareFieldsAt(const Unit* sent, const Unit* answered, const std::string& path,
                     const FieldEmit& emit) {
  const auto into = [&](std::string_view name) {
    return path.empty() ? std::string(name) : path + "." + std::string(name);
  };
  if (sent && answered && sent->IsComposite() && answered->IsComposite()) {
    // A composite's properties are held in the order of their names: both are walked at once.
    const Por::Composite& before = sent->As<Por::Composite>();
    const Por::Composite& now = answered->As<Por::Composite>();
    auto one = before.begin();
    auto other = now.begin();
    while (one != before.end() || other != now.end()) {
      // Negative means that the name stands in the sent record alone, positive in the answered one
      // alone. With A, C sent and B, C answered, A is told as gone, B as new, and the two C are
      // compared. A side that has run out lets the other drain.
      const int order = one == before.end()  ? 1
                        : other == now.end() ? -1
                                             : std::string_view(one->Name).compare(other->Name);
      if (order == 0)
        CompareFieldsAt(&one->Value, &other->Value, into(one->Name), emit);
      else if (order < 0)
        CompareFieldsAt(&one->Value, nullptr, into(one->Name), emit);
      else
        CompareFieldsAt(nullptr, &other->Value, into(other->Name), emit);
      if (order <= 0)
        ++one;
      if (order >= 0)
        ++other;
    }
    return;
  }
  // Lists of different lengths fall through and give one difference at the path of the list
  // itself, not one per element.
  if (sent && answered && sent->IsArray() && answered->IsArray() &&
      sent->As<Por::Array>().size() == answered->As<Por::Array>().size()) {
    const Por::Array& before = sent->As<Por::Array>();
    const Por::Array& now = answered->As<Por::Array>();
    for (std::size_t i = 0; i < before.size(); ++i)
      CompareFieldsAt(&before[i], &now[i], into(std::to_string(i)), emit);
    return;
  }
  // A side that is missing differs from any value present, even a nil one.
  const bool same = sent && answered ? sent->Kind() == answered->Kind() && *sent == *answered
                                     : !sent && !answered;
  if (!same) {
    const bool secret = IsSecretPath(path);
    emit(path, Shown(sent, secret), Shown(answered, secret));
  }
}

}  // namespace

void CompareFields(const Unit& sent, const Unit& answered, const FieldEmit& emit) {
  CompareFieldsAt(&sent, &answered, "", emit);
}

}  // namespace DiskManagement
