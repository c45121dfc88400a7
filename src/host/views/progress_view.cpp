/*
 * Shows an activity's progress beside its messages. The last figure is kept, both to drop repeats
 * and to put the bar back after a message.
 */
#include "host/views/progress_view.h"

#include <algorithm>
#include <utility>

#include "base/common/format.h"
#include "messages/host.h"

namespace Host {
namespace {

constexpr std::uint32_t Complete = 100;
constexpr std::size_t BarWidth = 40;

/// Every bar is as long as any other, so that it covers the one before.
std::u16string DrawBar(std::uint32_t percent) {
  // For 37 percent, 40 * 37 / 100 gives 14 marks and 26 dots, and the figure is padded to "37% ".
  std::u16string bar(BarWidth * percent / Complete, u'#');
  bar.resize(BarWidth, u'.');
  std::u16string figure = Common::Format(u"{0}%", percent);
  figure.resize(std::u16string_view(u"100%").size(), u' ');
  return u'[' + bar + u"] " + figure;
}

}  // namespace

void ProgressView::ShowStarted(const Common::Guid& activity) {
  PrintLine(Format(Msg::ActivityStarted, activity));
}

void ProgressView::ShowProgress(std::uint32_t percent) {
  percent = std::min(percent, Complete);
  // Before the first figure Shown is empty and equals no number, so even 0 is shown. A 130 after
  // 100 is cut to 100 and dropped as a repeat.
  if (!Enabled || std::exchange(Shown, percent) == percent)
    return;
  if (Screen.HasStatusLine())
    Screen.DrawStatusLine(DrawBar(percent));
  else
    Screen.PrintNotice(Common::Format(u"{0}%\n", percent));
}

void ProgressView::ShowMessage(const CommandLine::SentText& text) {
  PrintLine(Line.ShowMessage(text.GetText()));
}

void ProgressView::PrintLine(std::u16string_view shown) {
  if (!Enabled)
    return;
  Screen.PrintNotice(std::u16string(shown) + u'\n');
  if (Shown && Screen.HasStatusLine())
    Screen.DrawStatusLine(DrawBar(*Shown));
}

}  // namespace Host
