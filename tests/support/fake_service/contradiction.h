#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "data/por/unit.h"

namespace Fake {

/// How a service that contradicts itself answers. An item is a composite that has a key: a
/// property with the trait PrimaryKey, or one of the names that items are looked up by (an id, a
/// name, a URI, a path, a number, a barcode, the address of a machine), holding a text, a GUID, a
/// number or a key of its own.
enum class Contradiction {
  None,
  /// Each item in a list of an answer comes twice.
  Twins,
  /// Each item comes under other keys: every key of it is changed to one that nobody asked.
  OtherKeys,
  /// Each item is another real item of the same kind, one that the service has answered before.
  /// A list whose items thereby only change places is no contradiction, and is not told as one.
  OtherItems,
  /// A record of two keys that answers the key asked by its second key names by its first another
  /// item: one that the service has answered before, or else one that nobody asked. Only answers
  /// of methods declared with two keys are rewritten.
  OtherHalf,
  /// Each answer that a method gives by place, in the places of the items sent (as its definition
  /// declares), comes back rotated one place; an answer of one item names another key in its place,
  /// and another of the results that the answer holds. Nothing else is rewritten.
  Rotated,
  /// An item whose attributes name it by a copy of its key (an archive's `ArchiveUri`, a backup's
  /// `SliceUri`) names there another item of its type instead: one that the service has answered
  /// before, or else one that nobody has. Its key, and every other field, stay as they are.
  OtherField,
  /// A change of the disk manager's plan is answered with the view that it was sent, as if it
  /// had been planned (see DiskManager).
  Unchanged,
  /// A change of the disk manager's plan is answered with a new view whose disks are renumbered,
  /// swapped, smaller or larger, one after the other (see DiskManager).
  Reshaped,
  /// A change of the disk manager's plan is answered with the change asked and one more that
  /// nobody asked: a volume of a disk that the change leaves alone deleted, or shrunk to half, in
  /// turn (see DiskManager).
  PlusOne,
  /// A change of the disk manager's plan is answered with one single perturbation of the answer
  /// that it would give, each change with another in turn: a field of an item changed, a piece or
  /// a space moved, a word or a line of the plan changed (see Perturb and DiskManager).
  Perturbed,
};

/// The fields of a record of two keys, each as the names of the properties that lead to it.
struct TwoKeys {
  std::vector<std::string> First;
  std::vector<std::string> Second;
};

/// "twins", "other-keys", "other-items", "other-half", "rotated", "other-field", "unchanged",
/// "reshaped", "plus-one" or "perturbed"; nothing for another text.
std::optional<Contradiction> ParseContradiction(std::string_view name);

/// Rewrites the values of answers so that they contradict themselves in one way, and tells which
/// keys it changed. Safe on any thread.
class Contradicter {
public:
  void Set(Contradiction how);
  Contradiction Get() const;

  /// Rewrites a value of an answer in place, the answer of `source` (a method, or a view) to a
  /// request that held the values of `asked` (its arguments, or the view's pattern). Returns
  /// whether it changed anything. `twoKeys` are the keys of the records of an answer of a method
  /// declared with two keys.
  bool Rewrite(Por::Unit& answer, std::string_view source, const Por::Unit& asked,
               const TwoKeys* twoKeys = nullptr);

  /// Tells that an answer of `source` holds, in the place of what was asked by the keys `told`,
  /// an item of the keys `instead`: a note of an item asked by key.
  void TellPlaced(std::string_view source, const std::vector<std::string>& told,
                  const std::vector<std::string>& instead);
  /// Tells of an answer of `source` that a handler of its own made contradict the request: the
  /// keys that it would have answered, those that it answered instead, and whether they were asked.
  void TellAnswered(std::string_view source, const std::vector<std::string>& told,
                    const std::vector<std::string>& instead, bool asked);

  /// Tells how many calls have come, for the notes to say when they were written.
  void SetCallCounter(std::function<std::size_t()> count);

  /// A note is "<source>: <keys answered> -> <keys instead>", its keys split by " | ".
  struct Note {
    /// So many calls had come when it was written.
    std::size_t Calls;
    std::string Text;
    /// Whether the request held a key of the item answered (a text, a GUID or a key of its own),
    /// so that it was asked by that key.
    bool Asked;
  };

  /// One for each item rewritten since the last time; a twin has the same keys on both sides.
  std::vector<Note> TakeNotes();

private:
  void Tell(const std::vector<std::string>& told, const std::vector<std::string>& instead);
  bool MakeTwins(Por::Unit& unit);
  bool ChangeKeys(Por::Unit& unit);
  void Remember(const Por::Unit& unit);
  bool ReplaceItems(Por::Unit& unit);
  bool NameOtherHalf(Por::Unit& record, const TwoKeys& keys);
  void RememberOwnNames(const Por::Unit& unit);
  bool NameOthersInFields(Por::Unit& unit);

  mutable std::mutex Mutex;
  Contradiction How = Contradiction::None;
  /// The items answered so far, by kind, each key once, in the order they first came.
  std::map<std::string, std::vector<Por::Unit>> Known;
  /// The first keys of the records of two keys answered so far, by their keys' fields, in the order
  /// they came.
  std::map<std::string, std::vector<std::u16string>> KnownFirst;
  /// The local ids of the keys of the items answered so far, by their item type, in the order they
  /// came.
  std::map<std::string, std::vector<std::u16string>> KnownIds;
  std::vector<Note> Notes;
  std::function<std::size_t()> CountCalls;
  /// That of the answer being rewritten.
  std::string Source;
  /// The values that its request held, as texts.
  std::set<std::string> Asked;
};

}  // namespace Fake
