#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "tests/support/fake_service/disks/answer_variants.h"

namespace Fake {

/// A disk manager that answers each change with another correct answer than its own (see
/// AnswerVariants), each change taking another choice in turn, and keeps to what it answered for
/// the rest of the view: later answers keep the choices of the earlier ones, and the client's
/// requests, which name the spaces and volumes as they were answered, are taken as the service's
/// own. Only the choices that later changes of the view can keep are taken: numbers, the free
/// room split, the names of a laid volume and the marks of a disk, with every field that follows.
/// Safe on any thread.
class OtherChoices {
public:
  /// The space, named as the view's last answer names it, as the service numbers it.
  std::uint32_t OwnSpace(std::uint32_t view, std::uint32_t shown) const;
  /// The space, as the service numbers it, as the view's last answer names it.
  std::uint32_t ShownSpace(std::uint32_t view, std::uint32_t own) const;
  std::u16string OwnStrid(std::uint32_t view, const std::u16string& shown) const;
  std::u16string ShownStrid(std::uint32_t view, const std::u16string& own) const;
  /// The context of an Apply, sent with the view `sent`, as the service's own: its target's
  /// number, and where it asks a start, or lays into free room that the answer split, the start
  /// from where the service's own room starts.
  DiskManagement::Context OwnContext(const DiskManagement::View& sent,
                                     const DiskManagement::Context& shown) const;

  /// Answers the change otherwise than `answer`, the service's own answer, which it replaces:
  /// `asked` is the change as the client asked it, with the context and checkpoints that the
  /// service answered, which it replaces too. Returns the name of the answer chosen.
  std::string Answer(const DiskManagement::View& sent, ChangeAsked& asked,
                     DiskManagement::View& answer);

  /// The names of the answers chosen since the last time.
  std::vector<std::string> TakeChosen();

private:
  struct Names {
    std::u16string Strid;
    std::u16string MountStrid;
    Common::Guid VolumeGuid;
    std::u16string DevicePath;
    std::u16string DeviceName;
    std::uint32_t Number = 0;
    std::uint32_t SectorSize = 0;
    bool IsPrimary = false;
    std::u16string TypeShort;
    std::u16string FSTypeHuman;
  };
  struct Marks {
    std::uint32_t NTSignature = 0;
    bool HasMbr = false;
  };
  /// What a view's answers chose.
  struct Kept {
    /// The service's own last answer, and the one given.
    DiskManagement::View Own;
    DiskManagement::View Shown;
    /// Each space given, as the service's own, with how far it starts past it.
    std::map<std::uint32_t, std::pair<std::uint32_t, std::uint64_t>> OwnOf;
    std::map<std::uint32_t, std::uint32_t> ShownOf;
    /// The strids given, and the service's own.
    std::map<std::u16string, std::u16string> OwnStrids;
    /// By the service's own strid.
    std::map<std::u16string, Names> Volumes;
    std::map<std::uint32_t, Marks> Disks;
    std::set<std::uint32_t> Reported;
    std::set<std::uint32_t> Split;
  };

  void Keep(const DiskManagement::View& own, DiskManagement::View& answer, const Kept& kept) const;
  static void Match(Kept& kept);

  mutable std::mutex Mutex;
  std::map<std::uint32_t, Kept> Views;
  std::map<ChangeKind, std::size_t> Turns;
  std::vector<std::string> Chosen;
};

}  // namespace Fake
