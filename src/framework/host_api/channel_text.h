#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "base/common/shown_text.h"
#include "base/common/shown_value.h"

// The two kinds of text that a channel (a view, the log) is handed, which it treats apart: what the
// client wrote itself is written as it stands, and what a service sent is searched for what the
// run's line keeps back. Neither is made from a plain string without saying which it is, so each
// place that writes a text decides once what the text is.

namespace CommandLine {

/// A text that the client wrote itself: fixed texts, numbers, texts of its own making (a date, a
/// size, a GUID's text), and values quoted by their shown form (Common::ShownValue: an option's
/// Shown, or a service's value as ShowSent shows it). It holds nothing that is still to be made
/// safe, so a channel writes it as it stands and searches it for nothing.
class OwnText {
public:
  explicit OwnText(std::u16string text) : Text(std::move(text)) {}
  explicit OwnText(std::u16string_view text) : Text(text) {}
  explicit OwnText(const char16_t* text) : Text(text) {}

  const std::u16string& GetText() const { return Text; }

private:
  std::u16string Text;
};

/// A text that a service sent whole, such as an activity's message, a question, or a value that
/// it answered (a plan's name, a backup's comment): a channel shows it as the run's line shows a
/// line of output (Common::ShownLine::ShowText), which may echo what the line keeps back.
class SentText {
public:
  explicit SentText(std::u16string text) : Text(std::move(text)) {}
  explicit SentText(std::u16string_view text) : Text(text) {}
  explicit SentText(const char16_t* text) : Text(text) {}

  const std::u16string& GetText() const { return Text; }

private:
  std::u16string Text;
};

/// A value that a service sent, as a text of the client's own quotes it: searched as an error
/// searches what it quotes (Common::ShownLine::ShowMessage), so that a service's echo of a secret
/// of the line is kept back where the rest of the text is not searched at all.
inline Common::ShownValue ShowSent(const Common::ShownLine& line, std::u16string_view sent) {
  return Common::ShownValue(line.ShowMessage(sent));
}

}  // namespace CommandLine
