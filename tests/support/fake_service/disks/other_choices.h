#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "tests/support/fake_service/disks/answer_variants.h"
#include "tests/support/fake_service/disks/disk_plan.h"

namespace Fake {

/// A disk manager that answers each change with another correct answer than its own (see
/// AnswerVariants), each change taking another choice in turn, and keeps what it answered as the
/// view's state, as a disk would: the volumes that an answer lays are written into the view's
/// layout as answered (where they start, their sizes, names and flags, their free bytes, their
/// file systems' block sizes and counts), and so are the disks' signatures and MBRs, so that the
/// next change of the view starts from them. What a layout cannot hold is kept beside it: the
/// numbers that the answers gave the groups and spaces, and the free room split into more free
/// spaces, which the later answers keep, while the client's requests, which name the spaces as
/// they were answered, are taken as the service's own. The choices that it takes are those
/// whose consequences print nothing else in the demo than a plain run (see Taken in its source).
/// Safe on any thread.
class OtherChoices {
public:
  /// With `only`, it takes none but the choices for which it holds ("<choice>, <how>"), and
  /// answers as its own where none of them fits a change.
  /// With `leftAtStretchEnd`, each change is asked to leave so many bytes at the end of each
  /// stretch of free room (ChangeAsked::LeftAtStretchEnd).
  explicit OtherChoices(std::function<bool(const std::string&)> only = {},
                        std::optional<std::uint64_t> leftAtStretchEnd = {})
    : Only(std::move(only)), LeftAtStretchEnd(leftAtStretchEnd) {}

  /// The space, named as the view's last answer names it, as the service numbers it.
  std::uint32_t OwnSpace(std::uint32_t view, std::uint32_t shown) const;
  /// The space, as the service numbers it, as the view's last answer names it.
  std::uint32_t ShownSpace(std::uint32_t view, std::uint32_t own) const;
  /// The context of an Apply, sent with the view `sent`, as the service's own: its target's
  /// number, and where it asks a start, or lays into free room that the answer split, the start
  /// from where the service's own room starts.
  DiskManagement::Context OwnContext(const DiskManagement::View& sent,
                                     const DiskManagement::Context& shown) const;

  /// Answers the change otherwise than `answer`, the service's own answer, which it replaces:
  /// `asked` is the change as the client asked it, with the context and checkpoints that the
  /// service answered, which it replaces too. `open` is the view's state, with the change
  /// planned; it takes what the answer chosen laid. Returns the name of the answer chosen.
  std::string Answer(const DiskManagement::View& sent, ChangeAsked& asked,
                     DiskManagement::View& answer, PlannedView& open);

  /// The names of the answers chosen since the last time.
  std::vector<std::string> TakeChosen();

private:
  /// What a view's answers chose that its layout cannot hold.
  struct Kept {
    /// The service's own last answer, as its layout now gives it, and the one given.
    DiskManagement::View Own;
    DiskManagement::View Shown;
    /// Each space given, as the service's own, with how far it starts past it.
    std::map<std::uint32_t, std::pair<std::uint32_t, std::uint64_t>> OwnOf;
    std::map<std::uint32_t, std::uint32_t> ShownOf;
    std::set<std::uint32_t> Reported;
    std::set<std::uint32_t> Split;
  };

  static void Match(Kept& kept);

  const std::function<bool(const std::string&)> Only;
  const std::optional<std::uint64_t> LeftAtStretchEnd;
  mutable std::mutex Mutex;
  std::map<std::uint32_t, Kept> Views;
  std::map<ChangeKind, std::size_t> Turns;
  std::vector<std::string> Chosen;
};

}  // namespace Fake
