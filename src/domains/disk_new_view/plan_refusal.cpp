/*
 * Holds the plan answered against the plan sent and the lines expected, and refuses at the first
 * departure it finds. RequirePlan first settles that the plan sent is intact at the front, then
 * cuts the remainder into lines and compares them one by one, and last looks for lines left out.
 * The helpers above it cut text into lines and words, so that a refusal can point at the place.
 * The order matters: the later steps cut and index by what the earlier ones have established.
 */
#include "domains/disk_new_view/plan_refusal.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "base/common/format.h"
#include "base/common/text_conversion.h"
#include "domains/disk_new_view/refuse.h"
#include "messages/disk_new_view.h"

namespace DiskManagement::Detail {

using Common::Format;

namespace {

// The words are views into the line, which must outlive them. Two blanks in a row give an empty
// word between them, so a doubled blank shifts the numbers of the words after it.
std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  while (!line.empty()) {
    const std::size_t gap = line.find(' ');
    words.push_back(line.substr(0, gap));
    line = gap == line.npos ? std::string_view() : line.substr(gap + 1);
  }
  return words;
}

/// The lines of a plan, each without its line feed; a last line that none ends as well.
std::vector<std::string> LinesOf(std::string_view plan) {
  std::vector<std::string> lines;
  while (!plan.empty()) {
    const std::size_t end = plan.find('\n');
    lines.emplace_back(plan.substr(0, end));
    plan = end == plan.npos ? std::string_view() : plan.substr(end + 1);
  }
  return lines;
}

/// The first word in which the line answered differs from the line expected, if any.
std::u16string WordsOf(const std::string* got, const std::string* wanted) {
  // With one line absent there is no word to point at, and the refusal goes without this part.
  if (!got || !wanted)
    return {};
  const std::vector<std::string_view> one = Words(*got);
  const std::vector<std::string_view> other = Words(*wanted);
  // Stops at the shorter line: "add 5" against "add 5 7" has no differing word here and gives an
  // empty text.
  for (std::size_t w = 0; w < std::min(one.size(), other.size()); ++w) {
    if (one[w] != other[w])
      return Format(Msg::NewViewPlanLineWord, w + 1, std::string(one[w]), std::string(other[w]));
  }
  return {};
}

}  // namespace

std::u16string Quoted(const std::string* line) {
  return line ? u"'" + Common::Utf8ToUtf16(*line) + u"'" : Format(Msg::NewViewValueNone);
}

void RequirePlan(const View& sent, const View& answered, const Expectation& expected) {
  const std::string& plan = answered.Script;
  // A plan is empty or ends in a line feed: a line added to one that does not is joined onto its
  // last line.
  if (!sent.Script.empty() && sent.Script.back() != '\n')
    Refuse(expected.Asked, Format(Msg::NewViewPlanSentUnended, LinesOf(sent.Script).back()));
  if (!plan.starts_with(sent.Script)) {
    // The first line in which the plan answered leaves the plan sent.
    const std::vector<std::string> was = LinesOf(sent.Script);
    const std::vector<std::string> is = LinesOf(plan);
    std::size_t at = 0;
    while (at < was.size() && at < is.size() && was[at] == is[at])
      ++at;
    const std::string* got = at < is.size() ? &is[at] : nullptr;
    const std::string* wanted = at < was.size() ? &was[at] : nullptr;
    Refuse(expected.Asked,
           Format(Msg::NewViewPlanRewritten) + Format(Msg::NewViewPlanLineSent, at + 1, Quoted(got),
                                                      Quoted(wanted), WordsOf(got, wanted)));
  }
  std::string_view rest = std::string_view(plan).substr(sent.Script.size());
  std::vector<std::string_view> lines;
  while (!rest.empty()) {
    const std::size_t end = rest.find('\n');
    // Refuse has to leave by throwing: were it to return, end + 1 would wrap to 0 and the loop
    // would never advance.
    if (end == rest.npos)
      Refuse(expected.Asked, Format(Msg::NewViewPlanUnended, std::string(rest)));
    lines.push_back(rest.substr(0, end));
    rest.remove_prefix(end + 1);
  }
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string line(lines[i]);
    // Null for a line beyond those expected; its empty want then leads to the refusal of the whole
    // line below.
    const std::string* wanted = i < expected.Lines.size() ? &expected.Lines[i] : nullptr;
    if (wanted && line == *wanted)
      continue;
    const std::vector<std::string_view> got = Words(line);
    const std::vector<std::string_view> want =
        wanted ? Words(*wanted) : std::vector<std::string_view>();
    // Lines of different changes share no meaning word by word, so they are told whole.
    if (got.empty() || want.empty() || got.front() != want.front())
      Refuse(expected.Asked,
             Format(Msg::NewViewPlanLineOther, line) +
                 Format(Msg::NewViewPlanLineImplied, Quoted(wanted), WordsOf(&line, wanted)));
    // Runs to the longer line, a word lacking on one side counting as empty: "add 5" where "add 5
    // 7" is expected is refused at word 3.
    for (std::size_t w = 0; w < std::max(got.size(), want.size()); ++w) {
      const std::string one = w < got.size() ? std::string(got[w]) : std::string();
      const std::string other = w < want.size() ? std::string(want[w]) : std::string();
      if (one != other)
        Refuse(expected.Asked,
               Format(Msg::NewViewPlanWord, line, w + 1, one, other) +
                   Format(Msg::NewViewPlanLineImplied, Quoted(wanted), std::u16string()));
    }
  }
  // Surplus lines were refused in the loop, so too few is what remains. The count of lines
  // answered is then the index of the first one missing: with 1 of 3 answered, Lines[1] is told.
  if (lines.size() < expected.Lines.size())
    Refuse(expected.Asked,
           lines.empty() ? Format(Msg::NewViewNothingPlanned) + Format(Msg::NewViewPlanLineImplied,
                                                                       Quoted(&expected.Lines[0]),
                                                                       std::u16string())
                         : Format(Msg::NewViewPlanLineMissing, expected.Lines[lines.size()]) +
                               Format(Msg::NewViewPlanLineImplied,
                                      Quoted(&expected.Lines[lines.size()]), std::u16string()));
}

}  // namespace DiskManagement::Detail
