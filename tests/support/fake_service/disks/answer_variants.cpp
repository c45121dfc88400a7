/*
 * Makes the other correct answers to a change of the disk manager's plan. The change's kind picks
 * a list of choices; each is taken on a Work of its own, which copies the answer, lays the free
 * room of the touched disks again and is kept only if the result differs from the service's
 * answer. A last variant takes one way of each choice together. Volumes must be moved before
 * ReportDerived, which lays out the room they leave, and numbers changed after it, since it hands
 * numbers to new free spaces.
 */
#include "tests/support/fake_service/disks/answer_variants.h"

#include <algorithm>

#include "data/schema/unit_conversion.h"
#include "tests/support/fake_service/disks/variant_choices.h"

namespace Fake {

using namespace DiskManagement;

namespace {

using Variants::Choice;
using Variants::Work;

// The text becomes the Kind of each variant and so the start of its Name().
const char* KindName(ChangeKind kind) {
  switch (kind) {
    case ChangeKind::Copy:
      return "CopyDisk";
    case ChangeKind::CopyMbr:
      return "CopyDisk of the MBR";
    case ChangeKind::Delete:
      return "Delete";
    case ChangeKind::Create:
      return "Apply, a creation";
    case ChangeKind::Revise:
      return "Apply, a revision";
    case ChangeKind::Put:
      return "Apply, a put";
    case ChangeKind::Convert:
      return "ConvertDisk";
    case ChangeKind::Source:
      return "SetSource";
    case ChangeKind::Setting:
      return "a setting";
    case ChangeKind::AutomapDisks:
      return "AutomapDisks";
    case ChangeKind::AutomapVolumes:
      return "AutomapVolumes";
  }
  return "a change";
}

/// The choices that the documents leave to the service, as the change's kind declares them.
Variants::Choices ChoicesOf(const Work& work) {
  switch (work.Asked.Kind) {
    case ChangeKind::Copy:
    case ChangeKind::CopyMbr:
      return Variants::CopyChoices(work);
    case ChangeKind::Delete:
      return Variants::DeletionChoices(work);
    case ChangeKind::Create:
    case ChangeKind::Revise:
    case ChangeKind::Put:
      return Variants::ApplyChoices(work);
    case ChangeKind::Convert:
      return Variants::ConversionChoices(work);
    case ChangeKind::Source:
      return Variants::SourceChoices(work);
    case ChangeKind::Setting:
      return Variants::SettingChoices(work);
    case ChangeKind::AutomapDisks:
      return Variants::DiskMappingChoices(work);
    case ChangeKind::AutomapVolumes:
      return Variants::VolumeMappingChoices(work);
  }
  return {};
}

}  // namespace

std::string AnswerVariant::Name() const {
  return Kind + ": " + Choice + ", " + How;
}

void ReportDisks(const View& sent, View& answer, const std::set<std::uint32_t>& disks,
                 const std::set<std::uint32_t>& split) {
  const ChangeAsked nothing;
  // This Work takes the view over without a deep copy, so groups and disks are changed in place
  // and whoever else holds them sees the change.
  Work work(sent, nothing, std::move(answer), disks, split);
  work.ReportDerived();
  answer = std::move(work.Answer);
}

std::vector<AnswerVariant> AnswerVariants(const View& sent, const ChangeAsked& asked,
                                          const View& answer,
                                          const std::function<bool(const std::string&)>& only) {
  std::vector<AnswerVariant> variants;
  const std::string kind = KindName(asked.Kind);
  const auto unit = [](const auto& value) { return Por::Serialization::SerializeToUnit(value); };
  // Views, contexts and checkpoints are compared by their serialized units, so equal contents
  // behind different pointers count as the same answer and add no variant.
  const auto made = [&](const Work& work, std::string choice, std::string how) {
    // An answer that takes no choice otherwise is the service's own.
    const bool same = unit(work.Answer) == unit(answer) &&
                      unit(work.Answered) == unit(asked.Answered) &&
                      std::ranges::equal(work.Checkpoints, asked.Checkpoints,
                                         [&](const Checkpoint& one, const Checkpoint& other) {
                                           return unit(one) == unit(other);
                                         });
    if (same)
      return;
    variants.push_back({.Kind = kind,
                        .Choice = std::move(choice),
                        .How = std::move(how),
                        .Answer = work.Answer,
                        .Answered = work.Answered,
                        .Checkpoints = work.Checkpoints,
                        .Reported = work.Touched,
                        .Split = work.Split});
    // Both lists were filled before the choice ran, so entry i pairs the strid that a volume had
    // in the service's answer with its space in the variant, even if the choice renamed it.
    for (std::size_t i = 0; i < work.Laid.size(); ++i)
      variants.back().Laid.emplace_back(work.LaidStrids[i], work.Laid[i]);
  };
  {
    Work work(sent, asked, answer);
    // With no touched disk there is nothing to report again, and the answer could only equal the
    // service's own.
    if (!work.Touched.empty()) {
      work.ReportDerived();
      made(work, "none", "every field that follows reported as a disk does");
    }
  }
  std::vector<Choice> choices = ChoicesOf(Work(sent, asked, answer));
  if (only) {
    std::erase_if(choices, [&](const Choice& choice) {
      return !only(std::string(choice.Name) + ", " + choice.How);
    });
  }
  for (const Choice& choice : choices) {
    // A fresh Work for each choice keeps one choice's changes out of the next variant.
    Work work(sent, asked, answer);
    const bool renumbers = std::string_view(choice.Name).starts_with("the numbers");
    // Numbers are given last, once the free spaces have theirs.
    if (!renumbers && !choice.Take(work))
      continue;
    work.ReportDerived();
    if (renumbers && !choice.Take(work))
      continue;
    made(work, choice.Name, choice.How);
  }
  // Every choice at once, but the second way of numbering and those that undo another.
  Work all(sent, asked, answer);
  std::size_t taken = 0;
  std::set<std::string> chosen;
  for (const Choice& choice : choices) {
    const std::string_view name(choice.Name);
    // The name is marked as chosen before Take is tried. Of two ways of one choice only the first
    // is offered here, even if it then turns out not to apply.
    if (name.starts_with("the numbers") || name == "the plan" || !chosen.insert(choice.Name).second)
      continue;
    taken += choice.Take(all);
  }
  all.ReportDerived();
  if (!choices.empty())
    taken += choices.front().Take(all);
  // With a single choice taken, this answer would only repeat a variant of the loop above.
  if (taken > 1)
    made(all, "every choice at once", "each as above");
  return variants;
}

}  // namespace Fake
