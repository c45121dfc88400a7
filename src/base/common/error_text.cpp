#include "base/common/error_text.h"

#include "base/common/number_text.h"
#include "base/common/shown_text.h"
#include "base/common/text_conversion.h"
#include "messages/core.h"

namespace Common {
namespace {

constexpr std::u16string_view Continuation = u"\n| ";

void AppendIndented(std::u16string& out, std::u16string_view text) {
  for (const char16_t unit : MaskShownMessage(text)) {
    if (unit == u'\n')
      out += Continuation;
    else
      out += unit;
  }
}

void AppendField(std::u16string& out, std::u16string_view label, std::u16string_view value) {
  out.append(Continuation).append(label).append(u": ");
  AppendIndented(out, value);
}

std::u16string PropertyText(const ErrorProperty::Variant& value) {
  if (const auto* wide = std::get_if<std::u16string>(&value))
    return *wide;
  if (const auto* narrow = std::get_if<std::string>(&value))
    return Utf8ToUtf16(*narrow);
  return ToHexText(std::get<std::uint64_t>(value));
}

/// The shared record of an allocation that failed has no text of its own.
std::u16string_view TextOf(const Error& error) {
  if (error.GetText().empty() && error.GetCode() == OutOfMemoryCode)
    return Messages::GetText(Msg::OutOfMemory);
  return error.GetText();
}

void AppendRecord(std::u16string& out, MessageId label, const Error& error) {
  out.append(Messages::GetText(label)).append(u" ").append(ToHexText(error.GetCode()));
  if (const std::u16string_view text = TextOf(error); !text.empty())
    AppendIndented(out.append(u": "), text);

  const ErrorLocation where = error.GetLocation();
  AppendField(out, Messages::GetText(Msg::ErrorLineLabel), ToHexText(where.Id));
  if (!where.File.empty()) {
    AppendField(out, Messages::GetText(Msg::ErrorFileLabel),
                Widen(where.File) + u':' + ToDecimalText(where.Line));
  }
  if (!where.Function.empty())
    AppendField(out, Messages::GetText(Msg::ErrorFunctionLabel), Widen(where.Function));

  for (const ErrorProperty& property : error.GetProperties())
    AppendField(out, Widen(property.Name), PropertyText(property.Value));
}

std::u16string FormatChain(const Error& error, MessageId heading) {
  if (!error)
    return Messages::GetText(Msg::Success);
  std::u16string text;
  AppendRecord(text, heading, error);
  for (Error cause = error.GetNested(); cause; cause = cause.GetNested())
    AppendRecord(text.append(u"\n").append(Continuation), Msg::ErrorCauseLabel, cause);
  return text;
}

}  // namespace

std::u16string FormatErrorText(const Error& error) {
  return FormatChain(error, Msg::ErrorLabel);
}

std::u16string FormatWarningText(const Error& error) {
  return FormatChain(error, Msg::WarningLabel);
}

}  // namespace Common
