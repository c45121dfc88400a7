#include "base/common/error_text.h"

#include <new>
#include <optional>

#include "base/common/number_text.h"
#include "base/common/text_conversion.h"
#include "messages/core.h"

namespace Common {
namespace {

constexpr std::u16string_view Continuation = u"\n| ";

/// `line` is null for a text that this program wrote itself, which is shown as written.
void AppendIndented(std::u16string& out, std::u16string_view text, const ShownLine* line) {
  const std::u16string shown = line ? line->ShowMessage(text) : std::u16string(text);
  for (const char16_t unit : shown) {
    if (unit == u'\n')
      out += Continuation;
    else
      out += unit;
  }
}

void AppendField(std::u16string& out, std::u16string_view label, std::u16string_view value,
                 const ShownLine* line) {
  out.append(Continuation).append(label).append(u": ");
  AppendIndented(out, value, line);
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

void AppendRecord(std::u16string& out, MessageId label, const Error& error, const ShownLine* line) {
  out.append(Messages::GetText(label)).append(u" ").append(ToHexText(error.GetCode()));
  if (const std::u16string_view text = TextOf(error); !text.empty())
    AppendIndented(out.append(u": "), text, line);

  const ErrorLocation where = error.GetLocation();
  AppendField(out, Messages::GetText(Msg::ErrorLineLabel), ToHexText(where.Id), line);
  if (!where.File.empty()) {
    AppendField(out, Messages::GetText(Msg::ErrorFileLabel),
                Widen(where.File) + u':' + ToDecimalText(where.Line), line);
  }
  if (!where.Function.empty())
    AppendField(out, Messages::GetText(Msg::ErrorFunctionLabel), Widen(where.Function), line);

  for (const ErrorProperty& property : error.GetProperties())
    AppendField(out, Widen(property.Name), PropertyText(property.Value), line);
}

/// What shows the texts of a link of a chain, each link after one that is shown already
/// (Error::IsShown) shown as its own run's line shows it. A link that this program raised itself
/// quotes each value by its shown form, and is shown as written (none).
class ChainLines {
public:
  explicit ChainLines(const ShownLine& line) : Line(line) {}

  const ShownLine* Of(const Error& link) {
    Shown = Shown || link.IsShown();
    if (Shown)
      return &None;
    return link.IsSent() ? &Line : nullptr;
  }

private:
  const ShownLine& Line;
  const ShownLine None;
  bool Shown = false;
};

std::u16string FormatChain(const Error& error, MessageId heading, const ShownLine& line) {
  if (!error)
    return Messages::GetText(Msg::Success);
  ChainLines lines(line);
  std::u16string text;
  AppendRecord(text, heading, error, lines.Of(error));
  for (Error cause = error.GetNested(); cause; cause = cause.GetNested()) {
    AppendRecord(text.append(u"\n").append(Continuation), Msg::ErrorCauseLabel, cause,
                 lines.Of(cause));
  }
  return text;
}

/// One link of a chain as the line shows it, with `cause` as its cause; none where it would be
/// the link as it is.
std::optional<Error> ShowLink(const Error& link, const Error& cause, bool causeShown,
                              const ShownLine& line) {
  // What this program raised quotes each value as the line shows it already.
  if (!link.IsSent()) {
    if (!causeShown)
      return std::nullopt;
    Error own = link;
    return std::move(own.SetNested(cause));
  }
  const std::u16string_view text = link.GetText();
  std::u16string shownText = line.ShowMessage(text);
  bool changed = causeShown || shownText != text;
  std::vector<ErrorProperty> properties = link.GetProperties();
  for (ErrorProperty& property : properties) {
    // Numbers are shown as they are, and a text in the form that it has.
    if (auto* wide = std::get_if<std::u16string>(&property.Value)) {
      std::u16string shown = line.ShowMessage(*wide);
      changed = changed || shown != *wide;
      *wide = std::move(shown);
    } else if (auto* narrow = std::get_if<std::string>(&property.Value)) {
      const std::u16string read = Utf8ToUtf16(*narrow);
      if (const std::u16string shown = line.ShowMessage(read); shown != read) {
        *narrow = Utf16ToUtf8(shown);
        changed = true;
      }
    }
  }
  if (!changed)
    return std::nullopt;
  // The record of an allocation that failed has no text of its own, and nothing to show.
  if (link.GetCode() == OutOfMemoryCode && text.empty())
    return std::nullopt;
  Error shown = Error::Foreign(link.GetCode(), std::move(shownText), link.GetLocation(),
                               std::move(properties));
  shown.SetSent();
  return std::move(shown.SetNested(cause));
}

}  // namespace

std::u16string FormatErrorText(const Error& error, const ShownLine& line) {
  return FormatChain(error, Msg::ErrorLabel, line);
}

std::u16string FormatWarningText(const Error& error, const ShownLine& line) {
  return FormatChain(error, Msg::WarningLabel, line);
}

Error ShowError(const Error& error, const ShownLine& line) try {
  if (!error || error.IsShown())
    return error;
  // Up to a cause that a run nested in this one has shown by its own line already.
  std::vector<Error> links;
  Error rest;
  for (Error link = error; link; link = link.GetNested()) {
    if (link.IsShown()) {
      rest = link;
      break;
    }
    links.push_back(link);
  }
  // From the last cause outwards, each link on the one after it as it is shown.
  Error shown = rest;
  bool causeShown = false;
  for (auto link = links.rbegin(); link != links.rend(); ++link) {
    std::optional<Error> own = ShowLink(*link, shown, causeShown, line);
    causeShown = own.has_value();
    shown = own ? std::move(*own) : *link;
  }
  return std::move(shown.SetShown());
} catch (const std::bad_alloc&) {
  // What it would show cannot be made: it is told of without its texts.
  return Error::OutOfMemory();
}

}  // namespace Common
