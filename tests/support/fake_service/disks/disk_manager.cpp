/*
 * Answers disk management calls for tests from layouts held in memory. A client opens a view, and
 * each change finds the stored plan by the view's ID, works it out on a copy, stores the copy and
 * answers with a view built from it. On the way out the answer can be altered, replaced by another
 * correct choice or made to contradict the plan, as the test has set. The handlers share one state
 * behind one mutex, and the pattern searches look in the view that the client sends, not in the
 * stored plan. The functions at the end edit a described computer directly, to give it duplicates
 * and signatures.
 */
#include "tests/support/fake_service/disks/disk_manager.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <mutex>
#include <set>

#include "base/common/text_conversion.h"
#include "domains/catalog/machine_items.h"
#include "tests/support/fake_service/disks/disk_items.h"
#include "tests/support/fake_service/disks/disk_plan.h"
#include "tests/support/fake_service/disks/other_choices.h"
#include "tests/support/fake_service/disks/perturbations.h"

namespace Fake {

using namespace DiskManagement;
using Common::Error;
using Text = std::u16string;
using ViewPtr = std::shared_ptr<View>;

namespace {

// Patterns are compared with this as text, so a number matches only without leading zeros: "1"
// finds 1, "01" does not.
Text Decimal(std::uint64_t value) {
  return Common::Utf8ToUtf16(std::to_string(value));
}

// Finds one volume by a user's pattern. The strid, letter ("C" or "C:"), GUID and plain volume
// number are tried over the whole computer first, and the first volume that fits wins. Only then
// is the pattern read as disk and position: "1-2" is the second volume on disk 1 in order, while
// "oss_number#1-2" is the volume on disk 1 whose own number is 2. Null when nothing fits.
std::shared_ptr<Space> FindSpace(const Computer& computer, std::u16string_view pattern) {
  std::u16string_view letter = pattern;
  if (letter.size() == 2 && letter[1] == u':')
    letter.remove_suffix(1);
  // The prefix has 11 characters, which is what substr cuts off; the two numbers must change
  // together.
  const bool byNumber = pattern.starts_with(u"oss_number#");
  const std::u16string_view pair = byNumber ? pattern.substr(11) : pattern;
  // Splits at the first dash. Without one there is no disk, and the search ends after the loop
  // over the groups.
  const std::size_t dash = pair.find(u'-');
  const Disk* disk = dash == pair.npos ? nullptr : FindDisk(computer, pair.substr(0, dash));
  const Text position = dash == pair.npos ? Text() : Text(pair.substr(dash + 1));

  // A GUID as the listings write it, in capitals; digits alone are a volume's own number.
  const bool digits = !pattern.empty() && std::ranges::all_of(pattern, [](char16_t c) {
    return c >= u'0' && c <= u'9';
  });
  for (const auto& group : computer.Groups) {
    for (const auto& space : group->Spaces) {
      const auto& volume = space->SpaceVolume;
      // Free spaces have no volume and are passed over. The size test on the letter keeps volumes
      // without a letter from matching an empty one, and the null test does the same for volumes
      // without a GUID.
      if (volume &&
          (volume->Strid == pattern || (letter.size() == 1 && volume->Letter == letter) ||
           (!volume->VolumeGuid.IsNull() && Common::GuidToText(volume->VolumeGuid) == pattern) ||
           (digits && Decimal(volume->Number) == pattern)))
        return space;
    }
  }
  if (!disk)
    return nullptr;
  const auto volumes = VolumesOn(computer, disk->ID);
  for (std::size_t i = 0; i < volumes.size(); ++i) {
    // Positions count from 1 in the order that VolumesOn gives; the other form compares the number
    // that the volume carries, which may leave gaps.
    const std::uint64_t number = byNumber ? volumes[i]->SpaceVolume->Number : i + 1;
    if (Decimal(number) == position)
      return volumes[i];
  }
  return nullptr;
}

/// The IDs that the words of a plan's line after its first name: a number, either side of
/// "<a>-><b>", and the value of "target=", "source=" and "result=".
std::vector<std::uint32_t> ObjectsNamedBy(std::string_view line) {
  // Drops the name of the change. A line of one word has no space, so find gives npos, the whole
  // line goes and the list stays empty.
  line.remove_prefix(std::min(line.size(), line.find(' ')));
  std::vector<std::uint32_t> objects;
  const auto take = [&](std::string_view word) {
    std::uint32_t id = 0;
    const auto [end, fault] = std::from_chars(word.data(), word.data() + word.size(), id);
    // The whole word must be a number that fits 32 bits; "12x" or a value that overflows is left
    // out without an error.
    if (fault == std::errc() && end == word.data() + word.size() && !word.empty())
      objects.push_back(id);
  };
  while (!line.empty()) {
    if (line.front() == ' ') {
      line.remove_prefix(1);
      continue;
    }
    const std::string_view word = line.substr(0, line.find(' '));
    line.remove_prefix(word.size());
    // Words with another key are skipped, so a byte count is not taken for an ID: "X target=101
    // size=5 3->4" gives 101, 3 and 4.
    if (const std::size_t equals = word.find('='); equals != word.npos) {
      const std::string_view key = word.substr(0, equals);
      if (key == "target" || key == "source" || key == "result")
        take(word.substr(equals + 1));
    } else if (const std::size_t arrow = word.find("->"); arrow != word.npos) {
      take(word.substr(0, arrow));
      take(word.substr(arrow + 2));
    } else {
      take(word);
    }
  }
  return objects;
}

/// The plan's line of an Apply with the words of the context as the client sent it: the service
/// planned it as its own (see OtherChoices::OwnContext).
std::string ShownApplyLine(const std::string& line, const Context& shown) {
  std::string out;
  std::size_t at = 0;
  while (at < line.size()) {
    // The last word has no space after it; the minimum turns npos into the end of the line, and
    // stepping one past that ends the loop.
    const std::size_t stop = std::min(line.find(' ', at), line.size());
    std::string word = line.substr(at, stop - at);
    const auto value = [&](std::string_view key, const auto& field) {
      if (!word.starts_with(key))
        return false;
      // A field that the client left unset empties the word, which then drops out of the line.
      // With a target of 7 and no size, "Apply target=101 size=5" becomes "Apply target=7".
      word = field ? std::string(key) + std::to_string(*field) : std::string();
      return true;
    };
    // The chain stops at the first key that fits, so a rewritten word is not tested again. Words
    // with none of the four keys stay as planned, and a field that the line does not mention is
    // not added.
    value("target=", shown.TargetSpaceId) || value("source=", shown.SourceSpaceId) ||
        value("offset=", shown.Offset) || value("size=", shown.Size);
    if (!word.empty())
      out += (out.empty() ? "" : " ") + word;
    at = stop + 1;
  }
  return out;
}

}  // namespace

// What the handlers work on. They hold it by shared pointer, so it lives as long as the last of
// them, even after the DiskManager is gone. Public methods lock Mutex themselves or through
// Change; private helpers expect it to be held.
class DiskManager::State {
public:
  struct Backup {
    DiskLayout Layout;
    Text Password;
  };

  using OpenView = PlannedView;

  /// Returns the items of the layout before.
  std::vector<ItemTree::Key> SetMachine(DiskLayout layout, std::vector<ItemTree::Key> items) {
    // Open views keep the layout that was copied into them, so a new machine shows only in views
    // opened from now on.
    const std::scoped_lock lock(Mutex);
    Machine = std::move(layout);
    std::swap(items, MachineItems);
    return items;
  }

  void AddBackup(const Text& uri, Backup backup) {
    // A second backup under the same URI replaces the first; views already opened from it keep
    // their copy.
    const std::scoped_lock lock(Mutex);
    Backups.insert_or_assign(uri, std::move(backup));
  }

  void ReuseIds() {
    const std::scoped_lock lock(Mutex);
    // With nothing added to the first ID, groups and spaces are numbered from the same base after
    // a change, so an ID may come to mean another space than it did in the view before.
    Renumbering = 0;
  }

  void SetContradicter(std::shared_ptr<Contradicter> contradicter) {
    const std::scoped_lock lock(Mutex);
    Contradicting = std::move(contradicter);
  }

  void ReshapeChanges(Reshaping how) {
    const std::scoped_lock lock(Mutex);
    Forced = how;
  }

  void AnswerWithOtherChoices(std::function<bool(const std::string&)> only) {
    const std::scoped_lock lock(Mutex);
    // Replaces the choices of an earlier call, along with what they had recorded and not yet
    // handed over.
    Choosing = std::make_shared<OtherChoices>(std::move(only));
  }

  void AnswerLeavingAtEachStretchEnd(std::uint64_t bytes,
                                     std::function<bool(const std::string&)> also) {
    const std::scoped_lock lock(Mutex);
    // Lets the choices about splitting free room through, and beyond them only those that `also`
    // accepts; an empty `also` accepts none.
    Choosing = std::make_shared<OtherChoices>(
        [also = std::move(also)](const std::string& choice) {
          return choice.starts_with("how the free room is split, with the bytes asked") ||
                 (also && also(choice));
        },
        bytes);
  }

  std::vector<std::string> TakeOtherChoices() {
    const std::scoped_lock lock(Mutex);
    return Choosing ? Choosing->TakeChosen() : std::vector<std::string>{};
  }

  void AlterViews(std::function<void(View&)> change) {
    const std::scoped_lock lock(Mutex);
    // Reaches the views built from now on, also those of plans opened earlier, because a view is
    // built anew for each answer.
    Alteration = std::move(change);
  }

  std::optional<DiskLayout> FindTarget(std::uint32_t id) {
    const std::scoped_lock lock(Mutex);
    const auto found = Views.find(id);
    // A copy of the planned layout, so the caller can change it without touching the view; nothing
    // for an unknown ID.
    return found == Views.end() ? std::nullopt : std::optional(found->second.Target);
  }

  ViewPtr Find(std::uint32_t id) {
    const std::scoped_lock lock(Mutex);
    const auto found = Views.find(id);
    return found == Views.end() ? nullptr : MakeView(found->first, found->second);
  }

  void GetView(ViewPtr& view, const ComputerIdentifier& machine) {
    const std::scoped_lock lock(Mutex);
    // An empty slice URI names the machine itself, anything else a backup. Opening a backup may
    // throw, and it comes before the ID is taken, so a failed call uses up no ID.
    OpenView open{.Target = machine.SliceUri.empty() ? Machine : OpenBackup(machine),
                  .TargetIdentifier = machine};
    // IDs begin at 1, so 0 is not the ID of an opened view.
    const std::uint32_t id = ++LastView;
    view = MakeView(id, Views.emplace(id, std::move(open)).first->second);
  }

  void SetSource(ViewPtr& view, const ComputerIdentifier& backup) {
    // The backup is opened inside the change, under the lock that Change takes, so a wrong URI or
    // password leaves the view as it was.
    ChangeAsked asked{.Kind = ChangeKind::Source};
    Change(
        view, [&](OpenView& open) { return PlanSource(open, OpenBackup(backup), backup); }, &asked);
  }

  void Apply(ViewPtr& view, Context& context) {
    // Without other choices, the change is planned straight on the client's context, and no
    // ChangeAsked is passed on.
    if (!Choosing) {
      Change(view, [&](OpenView& open) { return PlanApply(open, context, Renumbering); });
      return;
    }
    // What the client names as it was answered, the service plans as its own, and answers as
    // the client asked.
    const Context shown = context;
    // The client may know spaces by IDs that the choices have shown it. The layout knows only its
    // own, so the context is translated before planning and the client's words are put back after
    // it.
    context = Choosing->OwnContext(*view, shown);
    ChangeAsked asked{.Asked = shown};
    Change(
        view,
        [&](OpenView& open) {
          const std::string line = PlanApply(open, context, Renumbering);
          // Copied after the planning, so that what it writes into the context is answered; the
          // four fields below then return to what the client sent, set or unset.
          asked.Answered = context;
          asked.Answered.TargetSpaceId = shown.TargetSpaceId;
          asked.Answered.SourceSpaceId = shown.SourceSpaceId;
          asked.Answered.Offset = shown.Offset;
          asked.Answered.Size = shown.Size;
          return line;
        },
        &asked, [&](const std::string& line) { return ShownApplyLine(line, shown); });
    // Read only after Change, because the choices may still complete the answered context there.
    context = asked.Answered;
  }

  void CopyDisk(ViewPtr& view, std::uint32_t sourceDiskId, std::uint32_t targetDiskId,
                const CopyDiskOptions& options) {
    // The options go along because their signature mode also decides how a copy's answer may be
    // perturbed. Disk IDs pass untranslated; only the IDs of spaces are mapped by the choices.
    ChangeAsked asked{
        .SourceDisk = sourceDiskId, .TargetDisk = targetDiskId, .CopyOptions = options};
    Change(
        view,
        [&](OpenView& open) { return PlanCopyDisk(open, sourceDiskId, targetDiskId, options); },
        &asked);
  }

  void Delete(ViewPtr& view, std::uint32_t id) {
    // The plan deletes the layout's own space, while the answered script names the ID that the
    // client sent.
    const std::uint32_t own = Choosing ? Choosing->OwnSpace(view->ID, id) : id;
    ChangeAsked asked{.Space = id};
    Change(
        view, [&](OpenView& open) { return PlanDelete(open, own); }, &asked,
        [&](const std::string&) { return "Delete " + std::to_string(id); });
  }

  void ConvertDisk(ViewPtr& view, const Object& disk, const ConvertDiskOptions& options) {
    // A disk may be given by ID or by strid alone. The loop looks the strid up in the view sent,
    // so that the choices get an ID either way; 0 remains when neither tells the disk.
    ChangeAsked asked{.Disk = disk.ID.value_or(0), .Scheme = options.PsType.value_or(Text())};
    for (const auto& each :
         view->Target ? view->Target->Disks : std::vector<std::shared_ptr<Disk>>{}) {
      if (!disk.ID && each->Strid == disk.Strid)
        asked.Disk = each->ID;
    }
    Change(
        view, [&](OpenView& open) { return PlanConvertDisk(open, disk, options); }, &asked);
  }

  void ResolveStrids(const ViewPtr& view, std::list<Object>& objects) {
    const std::scoped_lock lock(Mutex);
    OpenView& open = Open(view);
    // Built with the view's own base, since the IDs of groups and spaces depend on it; another
    // base would give IDs that the client has not seen.
    const Computer target = open.Target.Build(open.Base);
    for (Object& object : objects) {
      const std::uint32_t own = FindObject(target, object.Strid);
      // An ID of 0 goes out as it is, for there is no space to translate.
      object.ID = Choosing && own != 0 ? Choosing->ShownSpace(view->ID, own) : own;
    }
  }

  void GenerateStrids(const ViewPtr& view, std::list<Object>& objects) {
    const std::scoped_lock lock(Mutex);
    OpenView& open = Open(view);
    const Computer target = open.Target.Build(open.Base);
    for (Object& object : objects) {
      // The strids of the objects before this one in the list are already filled in when this
      // throws.
      if (!object.ID)
        throw Error(DiskLayout::NotFoundCode, u"An object has no ID.");
      object.Strid =
          FindStrid(target, Choosing ? Choosing->OwnSpace(view->ID, *object.ID) : *object.ID);
    }
  }

  /// A file system may stay, and ext2 may become ext3 and FAT16 FAT32.
  void Analyse(const ViewPtr& view, Context& context, Analysis& analysis) {
    const std::scoped_lock lock(Mutex);
    OpenView& open = Open(view);
    if (!context.TargetSpaceId)
      throw Error(DiskLayout::InvalidChangeCode, u"The context names no space.");
    // The client's ID is mapped back first, because GetVolume looks spaces up by the layout's own
    // numbering.
    const std::uint32_t target =
        Choosing ? Choosing->OwnSpace(view->ID, *context.TargetSpaceId) : *context.TargetSpaceId;
    const Text current = open.Target.GetVolume(open.Base, target).FileSystem;
    // The present file system is always possible. A volume of FS_FAT16 gives FS_FAT16 and
    // FS_FAT32, one of FS_NTFS only itself.
    std::set<Text> possible{current};
    if (current == u"FS_EXT2")
      possible.insert(u"FS_EXT3FS");
    if (current == u"FS_FAT16")
      possible.insert(u"FS_FAT32");
    analysis.PossibleFilesystemTypes = std::move(possible);
  }

  void AutomapVolumes(ViewPtr& view, const std::list<Object>& sources,
                      const VolumesAutomapOptions& options, std::vector<Checkpoint>& checkpoints) {
    ChangeAsked asked{.Sources = sources, .VolumeOptions = options};
    Change(
        view,
        [&](OpenView& open) {
          const std::string line =
              PlanAutomapVolumes(open, view->ID, sources, options, checkpoints, Renumbering);
          // Each target names a space of the view sent, as it was answered.
          for (Checkpoint& checkpoint : checkpoints) {
            for (auto& context : checkpoint.Contexts) {
              // A context may be null or name no target; those stay as they are.
              if (Choosing && context && context->TargetSpaceId)
                context->TargetSpaceId = Choosing->ShownSpace(view->ID, *context->TargetSpaceId);
            }
          }
          // Copied after the translation, so that the choices start from the IDs that the client
          // knows.
          asked.Checkpoints = checkpoints;
          return line;
        },
        &asked);
    // The choices may have changed the checkpoints while Change ran, so theirs replace the planned
    // ones.
    if (Choosing)
      checkpoints = asked.Checkpoints;
  }

  void AutomapDisks(ViewPtr& view, const std::list<Object>& sources,
                    std::vector<Checkpoint>& checkpoints) {
    ChangeAsked asked{.Sources = sources};
    Change(
        view,
        [&](OpenView& open) {
          const std::string line = PlanAutomapDisks(open, sources, checkpoints);
          // Handed to the choices with the IDs as planned, unlike the checkpoints for volumes,
          // whose targets are translated first.
          asked.Checkpoints = checkpoints;
          return line;
        },
        &asked);
    if (Choosing)
      checkpoints = asked.Checkpoints;
  }

private:
  DiskLayout OpenBackup(const ComputerIdentifier& backup) const {
    // Takes no lock, since callers hold Mutex already. An unknown URI is told before a wrong
    // password, and the layout is returned as a copy.
    const auto found = Backups.find(backup.SliceUri);
    if (found == Backups.end())
      throw Error(DiskLayout::NotFoundCode, u"There is no disk backup " + backup.SliceUri + u".");
    if (found->second.Password != backup.Password)
      throw Error(WrongPasswordCode, u"The password is wrong.");
    return found->second.Layout;
  }

  OpenView& Open(const ViewPtr& view) {
    // Only the ID of the sent view counts here. A null view and an unknown ID fail alike. The
    // reference stays valid while views are added, since a map does not move its elements and none
    // is erased.
    const auto found = view ? Views.find(view->ID) : Views.end();
    if (found == Views.end())
      throw Error(NoSuchViewCode, u"There is no such view.");
    return found->second;
  }

  /// Runs the change on a copy, which replaces the view only when it succeeds.
  /// With other choices, `asked` is the change as the client asked it, which the answer chosen
  /// completes, and `showLine` gives the line that the change planned as the client asked it.
  template <typename Changer>
  void Change(ViewPtr& view, Changer change, ChangeAsked* asked = nullptr,
              const std::function<std::string(const std::string&)>& showLine = {}) {
    // Held until the answer is ready, callbacks included. The mutex is not recursive, so callers
    // must not hold it and a callback must not call back into the state.
    const std::scoped_lock lock(Mutex);
    OpenView& open = Open(view);
    const Computer before = open.Target.Build(open.Base);
    OpenView changed = open;
    // Copied now because `view` is replaced below, while the choices and perturbations need the
    // view as it came.
    const View sent = *view;
    // The plan travels in the view: a change adds to the plan that it was sent.
    changed.Script = view->Script;
    // May throw; neither the stored plan nor the client's view has been touched by then.
    const std::string line = change(changed);
    // What the change plans into the target, which a contradicting disk manager answers otherwise.
    const bool planned = !line.empty() && !line.starts_with("SetSource");
    const Contradiction how = Contradicting ? Contradicting->Get() : Contradiction::None;
    // The first word of the line names the method, so "Delete 101" is told as
    // "DiskManager.Delete".
    const std::string method = "DiskManager." + line.substr(0, line.find(' '));
    // The copy is dropped here: the stored plan and the sent view both stay as before the change,
    // and only the contradicter hears of it.
    if (planned && how == Contradiction::Unchanged) {
      Contradicting->TellAnswered(method, {line}, {"the view sent"}, false);
      return;
    }
    AddLine(changed, line, Renumbering);
    // Comes after the line is added, so that the stored plan and its script move on together.
    open = std::move(changed);
    view = MakeView(view->ID, open);
    // Every answer of a view goes through the choices, which keep to what it answered before.
    if (Choosing && asked) {
      View answer = *view;
      // Swaps the last line of the script for the client's wording. The extra 1 is the line break:
      // for "Delete 101" 11 characters are cut and "Delete 7" with its break takes their place. A
      // script that ends otherwise is left alone.
      if (showLine && !line.empty() && answer.Script.ends_with(line + "\n"))
        answer.Script =
            answer.Script.substr(0, answer.Script.size() - line.size() - 1) + showLine(line) + "\n";
      asked->Kind = KindOfLine(line);
      Choosing->Answer(sent, *asked, answer, open);
      view = std::make_shared<View>(std::move(answer));
      return;
    }
    // A forced way wins over the turn and needs no contradiction. The turn runs through the values
    // 0 to 3, and its counter moves on even when a way is forced, because value_or gets its
    // argument evaluated first.
    if (planned && (Forced || how == Contradiction::Reshaped))
      Reshape(*view, Forced.value_or(static_cast<Reshaping>(Reshapes++ % ReshapingCount)), method);
    if (planned && how == Contradiction::PlusOne)
      ChangeAnother(*view, before, line, method);
    // Tests the line and not `planned`, so the answer to setting a source can be perturbed too.
    if (!line.empty() && how == Contradiction::Perturbed)
      Perturb(sent, view, line, method, asked);
  }

  /// Far apart in the list of perturbations, so that a few changes meet each kind of them.
  static constexpr std::size_t PerturbationStride = 7919;

  /// Answers with the next perturbation of the answer, and tells it, but where it is the service's
  /// own choice, which contradicts nothing.
  void Perturb(const View& sent, ViewPtr& view, const std::string& line, const std::string& method,
               const ChangeAsked* asked) {
    // A copy's signature is the service's choice by the mode that it was sent.
    std::vector<Perturbation> all = Fake::Perturb(
        sent, *view, KindOfLine(line), false, {},
        asked ? asked->CopyOptions.NTSignatureMode : NtSignatureMode::NT_SIGNATURE_NEW);
    if (all.empty())
      return;
    // The stride is prime, so a list whose length is no multiple of it is walked through
    // completely before an entry returns. With 100 entries the turns take 0, 19, 38 and so on. The
    // counter runs on over changes whose lists differ in length.
    const Perturbation& chosen = all[(Perturbations++ * PerturbationStride) % all.size()];
    view = std::make_shared<View>(chosen.Answer());
    if (Contradicting && !chosen.Choice)
      Contradicting->TellAnswered(method, {chosen.Item + ", " + chosen.Field}, {chosen.Change},
                                  false);
  }

  /// The places of the pieces of the disk, and whether the line names a space on it.
  static std::pair<std::vector<std::pair<std::uint64_t, std::uint64_t>>, bool> Touch(
      const Computer& computer, std::uint32_t diskId, const std::set<std::uint32_t>& named) {
    std::vector<std::pair<std::uint64_t, std::uint64_t>> pieces;
    // A disk counts as named by its own ID, or by that of a space or group with a piece on it.
    bool isNamed = named.contains(diskId);
    for (const auto& group : computer.Groups) {
      for (const auto& space : group->Spaces) {
        for (const auto& piece : space->SubDisks) {
          if (piece->DiskID != diskId)
            continue;
          pieces.emplace_back(piece->Start, piece->Size);
          isNamed = isNamed || named.contains(space->ID) || named.contains(group->ID);
        }
      }
    }
    // The pieces come in the order of the walk. The caller compares them as lists, so the same
    // places in another order also count as a change.
    return {pieces, isNamed};
  }

  /// Deletes or halves, in turn, the last volume of the last disk that the change left as it was
  /// and that its line does not name, and tells which; a change that touches every disk of
  /// volumes goes alone.
  void ChangeAnother(View& view, const Computer& before, const std::string& line,
                     const std::string& method) {
    const std::vector<std::uint32_t> objects = ObjectsNamedBy(line);
    const std::set<std::uint32_t> named(objects.begin(), objects.end());
    // Goes from the last disk to the first and stops after one volume, so at most one thing is
    // changed beside what was asked.
    for (auto disk = view.Target->Disks.rbegin(); disk != view.Target->Disks.rend(); ++disk) {
      const std::uint32_t id = (*disk)->ID;
      // The IDs in the line are looked for both before and after the change, since the numbering
      // of groups and spaces may differ between the two.
      const auto [was, namedBefore] = Touch(before, id, named);
      const auto [is, namedNow] = Touch(*view.Target, id, named);
      const auto volumes = VolumesOn(*view.Target, id);
      if (namedBefore || namedNow || was != is || volumes.empty())
        continue;
      // A reference into the answered view: the edits below show in the answer and are not written
      // to the stored layout.
      Space& space = *volumes.back();
      const std::string told = "volume " + Common::Utf16ToUtf8(space.SpaceVolume->Strid) + " of " +
                               std::to_string(space.Size) + " bytes";
      std::string instead;
      // The first, third and later odd turns delete, the even ones halve. A change that finds no
      // untouched volume does not use up a turn.
      if (Extras++ % 2 == 0) {
        // A space without a volume is free space, so deleting keeps its place, size and ID.
        space.SpaceVolume = nullptr;
        space.DisplayName = u"Unallocated";
        instead = "deleted";
      } else {
        const SubDisk was = *space.SubDisks.at(0);
        space.Size /= 2;
        // The piece gets an object of its own before its size changes, so that another holder of
        // the old pointer does not see it shrink. A volume of 40 MiB ends up with a space and a
        // piece of 20971520 bytes each.
        space.SubDisks.at(0) = std::make_shared<SubDisk>(was);
        space.SubDisks.at(0)->Size = space.Size;
        // The disk lists the piece as the space has it, as a disk manager's own view would.
        for (auto& piece : (*disk)->SubDisks) {
          // Matched by the old start and size, which is why these were copied before the halving.
          if (piece && piece->Start == was.Start && piece->Size == was.Size)
            piece = space.SubDisks.at(0);
        }
        instead = "shrunk to " + std::to_string(space.Size) + " bytes";
      }
      if (Contradicting)
        Contradicting->TellAnswered(method, {told}, {instead}, false);
      return;
    }
  }

  // The turn in Change casts 0 to 3 to Reshaping, so this must not exceed the number of its
  // values.
  static constexpr unsigned ReshapingCount = 4;

  /// Reshapes the target of the new view, and tells how.
  void Reshape(View& view, Reshaping how, const std::string& method) {
    auto& disks = view.Target->Disks;
    // Without a disk there is nothing to reshape, and nothing is told.
    if (disks.empty())
      return;
    const auto numbered = [](const Disk& disk) { return "disk " + std::to_string(disk.NtNumber); };
    const auto sized = [](const Disk& disk) { return std::to_string(disk.Size) + " bytes"; };
    Disk& first = *disks.front();
    Disk& last = *disks.back();
    std::string told;
    std::string instead;
    // Needs two disks; a single one falls through to the renumbering at the end.
    if (how == Reshaping::Swapped && disks.size() > 1) {
      told = numbered(first);
      // Only number and strid change places. Sizes, IDs and volumes stay, so the same names now
      // lead to the other disk. `told` was read before the swap and `instead` after it, both from
      // the first disk.
      std::swap(first.NtNumber, last.NtNumber);
      std::swap(first.Strid, last.Strid);
      instead = numbered(first);
    } else if (how == Reshaping::Smaller || how == Reshaping::Larger) {
      told = sized(last);
      // A last disk of 100 MiB is answered with 50 or 101 MiB, while the volumes on it stay as
      // planned.
      last.Size = how == Reshaping::Smaller ? last.Size / 2 : last.Size + MiB;
      instead = sized(last);
    } else {
      told = numbered(last);
      last.NtNumber += RenumberStep;
      instead = numbered(last);
    }
    if (Contradicting)
      Contradicting->TellAnswered(method, {told}, {instead}, true);
  }

  ViewPtr MakeView(std::uint32_t id, const OpenView& open) const {
    // Built anew from the plan each time. The alteration acts on this view alone and not on the
    // plan, but an altered script comes back with the next change, which starts from the script it
    // was sent.
    auto view = std::make_shared<View>(ViewOf(id, open));
    if (Alteration)
      Alteration(*view);
    return view;
  }

  // Guards the members below. MakeView runs the alteration while it is held.
  std::mutex Mutex;
  DiskLayout Machine;
  // The keys that the machine's disks have in the item tree, kept so that the next SetMachine can
  // remove them.
  std::vector<ItemTree::Key> MachineItems;
  std::map<Text, Backup> Backups;
  // The plans by view ID, as stored after their last change that succeeded. Entries stay for the
  // life of the state.
  std::map<std::uint32_t, OpenView> Views;
  std::uint32_t LastView = 0;
  /// What a change adds to the first ID of the target's groups and spaces.
  std::uint32_t Renumbering = RenumberStep;
  std::function<void(View&)> Alteration;
  // Asked at each change how to contradict it; null means not at all.
  std::shared_ptr<Contradicter> Contradicting;
  /// Where every change is answered with another correct answer than the service's own.
  std::shared_ptr<OtherChoices> Choosing;
  /// The way that every change is reshaped in, whatever the contradiction.
  std::optional<Reshaping> Forced;
  /// So many changes have been reshaped in turn.
  unsigned Reshapes = 0;
  /// So many changes have been answered with another beside them.
  unsigned Extras = 0;
  /// So many changes have been answered perturbed.
  std::size_t Perturbations = 0;
};

// Registers the handlers, each of which holds what it needs by value. CopyDisk is not among them;
// a test that wants it calls ServeCopyDisk.
DiskManager::DiskManager(FakeService& service, ItemTree tree, DataModel model)
  : Tree(std::move(tree)), Shared(std::make_shared<State>()) {
  using namespace DiskManagement::DiskManager;
  const std::shared_ptr<State> state = Shared;
  state->SetContradicter(service.GetContradicter());
  service.Handle(GetView, std::bind_front(&State::GetView, state));
  // The options are ignored, so both ways of opening give the same view.
  service.Handle(GetView2, [state](ViewPtr& view, const ComputerIdentifier& machine,
                                   const ViewOptions&) { state->GetView(view, machine); });
  service.Handle(SetSource, std::bind_front(&State::SetSource, state));
  service.Handle(Apply, std::bind_front(&State::Apply, state));
  service.Handle(Delete, std::bind_front(&State::Delete, state));
  service.Handle(ConvertDisk, std::bind_front(&State::ConvertDisk, state));
  service.Handle(ResolveStrids, std::bind_front(&State::ResolveStrids, state));
  service.Handle(GenerateStrids, std::bind_front(&State::GenerateStrids, state));
  service.Handle(Analyse, std::bind_front(&State::Analyse, state));
  service.Handle(AutomapDisks, [state](ViewPtr& view, const std::list<Object>& sources,
                                       const DisksAutomapOptions&, std::vector<Checkpoint>& found) {
    state->AutomapDisks(view, sources, found);
  });
  // The last list of checkpoints is left as it came; only the one for volumes is filled.
  service.Handle(
      AutomapVolumes,
      [state](ViewPtr& view, const std::list<Object>& sources, const VolumesAutomapOptions& options,
              std::vector<Checkpoint>& volumes, std::vector<Checkpoint>&) {
        state->AutomapVolumes(view, sources, options, volumes);
      });
  // Only reports progress. The machine's layout stays as it was, so a view opened afterwards does
  // not show the plan as carried out.
  service.Handle(Perform, [](Call& call, const ViewPtr&) {
    call.ReportProgress(50);
    call.ReportProgress(100);
  });

  // Matches the whole strid or the number and adds each disk that fits, so two disks with one
  // number are both found. A computer that is not there finds nothing.
  const auto findDisks = [](const Computer* computer, const Text& pattern,
                            std::vector<std::shared_ptr<Disk>>& disks) {
    if (!computer)
      return;
    for (const auto& disk : computer->Disks) {
      if (disk && (disk->Strid == pattern || Decimal(disk->NtNumber) == pattern))
        disks.push_back(disk);
    }
  };
  // Adds one space at most, the first that FindSpace meets, even when several would fit.
  const auto findSpaces = [](const Computer* computer, const Text& pattern,
                             std::vector<std::shared_ptr<Space>>& spaces) {
    if (auto space = computer ? FindSpace(*computer, pattern) : nullptr)
      spaces.push_back(std::move(space));
  };
  // This search and the three after it use the view as the client sends it, so they see an altered
  // or contradicted answer just as the client does.
  service.Handle(FindSourceDisksByPattern,
                 [findDisks](const ViewPtr& view, const Text& pattern, auto& disks) {
                   findDisks(view ? view->Source.get() : nullptr, pattern, disks);
                 });
  service.Handle(FindTargetDisksByPattern,
                 [findDisks](const ViewPtr& view, const Text& pattern, std::uint32_t, auto& disks) {
                   findDisks(view ? view->Target.get() : nullptr, pattern, disks);
                 });
  service.Handle(FindSourceSpacesByPattern,
                 [findSpaces](const ViewPtr& view, const Text& pattern, auto& spaces) {
                   findSpaces(view ? view->Source.get() : nullptr, pattern, spaces);
                 });
  service.Handle(FindTargetSpacesByPattern, [findSpaces](const ViewPtr& view, const Text& pattern,
                                                         std::uint32_t, auto& spaces) {
    findSpaces(view ? view->Target.get() : nullptr, pattern, spaces);
  });

  Por::Unit machine = Por::Composite{{"ID", MachineId}};
  model.Add(std::move(machine.AddTrait("Is", u"MachineManagement::ThisMachine")));
}

void DiskManager::SetMachine(const DiskLayout& layout) {
  const ItemTree::Key root = GctCatalogItemProvider::LocalDisksKey();
  // The first call takes out the keys of the old items and leaves none behind. They must go before
  // the new ones are added, because the root is added under its key again each time.
  for (const ItemTree::Key& old : Shared->SetMachine(layout, {}))
    Tree.Remove(old);
  std::vector<ItemTree::Key> items = AddDiskItems(Tree, root, layout);
  // The root joins the list after its disks, so the next call removes it after them.
  items.push_back(Tree.Add(Tree.GetRoot(), root, u"Disks"));
  Shared->SetMachine(layout, std::move(items));
}

void DiskManager::ShowVirtualMachine(const ItemTree::Key& machine, const DiskLayout& layout) {
  // The keys are not kept, so a later SetMachine does not remove these items.
  AddDiskItems(Tree, machine, layout, DiskOwner::VirtualMachine);
}

void DiskManager::AddBackup(const Text& sliceUri, DiskLayout layout, const Text& password) {
  Shared->AddBackup(sliceUri, {std::move(layout), password});
}

void DiskManager::ServeCopyDisk(FakeService& service,
                                std::function<Error(const CopyDiskOptions&)> refuse) {
  service.Handle(DiskManagement::DiskManager::CopyDisk,
                 [state = Shared, refuse = std::move(refuse)](ViewPtr& view, std::uint32_t source,
                                                              std::uint32_t target,
                                                              const CopyDiskOptions& options) {
                   // An empty `refuse` refuses nothing. A refusal is answered before the state is
                   // reached, so the view and its plan stay unchanged.
                   if (Error refusal = refuse ? refuse(options) : Error())
                     return refusal;
                   state->CopyDisk(view, source, target, options);
                   return Error();
                 });
}

void DiskManager::AnswerWithOtherChoices(std::function<bool(const std::string&)> only) {
  Shared->AnswerWithOtherChoices(std::move(only));
}

void DiskManager::AnswerLeavingAtEachStretchEnd(std::uint64_t bytes,
                                                std::function<bool(const std::string&)> also) {
  Shared->AnswerLeavingAtEachStretchEnd(bytes, std::move(also));
}

std::vector<std::string> DiskManager::TakeOtherChoices() {
  return Shared->TakeOtherChoices();
}

void DiskManager::ReuseIds() {
  Shared->ReuseIds();
}

void DiskManager::ReshapeChanges(Reshaping how) {
  Shared->ReshapeChanges(how);
}

void DiskManager::AlterViews(std::function<void(View&)> change) {
  Shared->AlterViews(std::move(change));
}

std::shared_ptr<View> DiskManager::FindView(std::uint32_t id) const {
  // Builds the view from the stored plan, with the alteration applied but without the
  // contradictions, which are written only into the answer sent at the time. Null for an unknown
  // ID.
  return Shared->Find(id);
}

std::optional<DiskLayout> DiskManager::FindPlannedLayout(std::uint32_t viewId) const {
  return Shared->FindTarget(viewId);
}

void ResolveStridsInSource(FakeService& service) {
  using namespace DiskManagement;
  // Looks in the source of the sent view, where the handler of DiskManager looks in the stored
  // target. The view must have a source.
  service.Handle(DiskManagement::DiskManager::ResolveStrids,
                 [](const ViewPtr& view, std::list<Object>& objects) {
                   // The search does not stop at a match, so the last one in the walk gives the
                   // ID; an object whose strid is nowhere keeps the ID that it came with.
                   for (Object& object : objects) {
                     for (const auto& group : view->Source->Groups) {
                       for (const auto& disk : group->Disks) {
                         if (disk->Strid == object.Strid)
                           object.ID = disk->ID;
                       }
                       for (const auto& space : group->Spaces) {
                         if (space->SpaceVolume && space->SpaceVolume->Strid == object.Strid)
                           object.ID = space->ID;
                       }
                     }
                   }
                 });
}

}  // namespace Fake

namespace Fake {

// Adds a second disk under a number that another may already have. Its group ID is its own ID, but
// no group is added for it.
void AddTwinDisk(Computer& computer, std::uint32_t number, std::uint32_t id, std::uint64_t size) {
  auto twin = std::make_shared<Disk>();
  twin->ID = id;
  twin->NtNumber = number;
  twin->Size = size;
  twin->SectorSize = 512;
  twin->GroupID = id;
  // Made from the ID and not the number, so the strid still tells the twin from the disk whose
  // number it shares: ID 50 gives "twin-50".
  twin->Strid = u"twin-" + Decimal(id);
  // Put in front, so a search that takes the first disk of that number meets the twin before the
  // real one.
  computer.Disks.insert(computer.Disks.begin(), std::move(twin));
}

// Writes to the computer's list and to those of the groups, which may hold separate objects for
// one disk; signing only one would let them disagree. An ID that no disk has changes nothing.
void SignDisk(Computer& computer, std::uint32_t id, std::uint32_t signature) {
  for (const auto& disk : computer.Disks) {
    if (disk->ID == id)
      disk->NTSignature = signature;
  }
  for (const auto& group : computer.Groups) {
    for (const auto& disk : group->Disks) {
      if (disk->ID == id)
        disk->NTSignature = signature;
    }
  }
}

// Adds a second volume under a number to the first group with a space on the disk. Throws when no
// disk has the number or no group has a space there.
void AddTwinVolume(Computer& computer, std::uint32_t diskNumber, std::uint32_t number,
                   std::uint32_t spaceId) {
  const Disk* disk = FindDisk(computer, Decimal(diskNumber));
  if (!disk)
    throw Error(DiskLayout::NotFoundCode, u"No disk has the number " + Decimal(diskNumber) + u".");
  for (const auto& group : computer.Groups) {
    auto& spaces = group->Spaces;
    // Judges by the first piece alone, so a volume over several disks belongs to the disk where
    // its first piece lies.
    const auto onDisk = [&](const std::shared_ptr<Space>& space) {
      return !space->SubDisks.empty() && space->SubDisks[0]->DiskID == disk->ID;
    };
    if (std::ranges::none_of(spaces, onDisk))
      continue;
    auto twin = std::make_shared<Space>();
    twin->ID = spaceId;
    twin->GroupID = group->ID;
    twin->PsType = group->Scheme;
    // The piece names only the disk, which is enough for the twin to count as lying there.
    twin->SubDisks = {std::make_shared<SubDisk>(SubDisk{.DiskID = disk->ID})};
    twin->SpaceVolume = std::make_shared<Volume>();
    twin->SpaceVolume->Number = number;
    twin->SpaceVolume->Strid = u"twin-" + Decimal(spaceId);
    twin->MountStrid = twin->SpaceVolume->Strid;
    // The twin goes right before the volume whose number it takes, so a walk meets it first:
    // volumes 1 and 2 with a twin of 2 become 1, twin, 2. Without such a volume it goes to the
    // front.
    const auto real = std::ranges::find_if(spaces, [&](const std::shared_ptr<Space>& space) {
      return onDisk(space) && space->SpaceVolume && space->SpaceVolume->Number == number;
    });
    spaces.insert(real == spaces.end() ? spaces.begin() : real, std::move(twin));
    return;
  }
  throw Error(DiskLayout::NotFoundCode, u"Disk " + Decimal(diskNumber) + u" has no group.");
}

}  // namespace Fake
