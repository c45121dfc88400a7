/*
 * Gives a restore a real folder to work in and notices when it changes anything around it. The
 * constructor nests folders with a bait file in each, hands them to the working user and records
 * their state. Each run then works as that user, compares the surroundings with that record and
 * empties the target for the next. Paths have to be confined during the run that uses them, since
 * they share an allowance of climbs that is renewed at its start.
 */
#include "tests/fuzz/backup_stream/sandbox.h"

#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

#include "files/file/file_system.h"
#include "files/file/native_name.h"
#include "tests/fuzz/support/target.h"

namespace fs = std::filesystem;

namespace Fuzz {
namespace {

// The target is Root/in/in/in, so three climbs from it end at Root.
constexpr int Levels = 3;
constexpr uid_t Nobody = 65534;

uid_t GetWorkingUser() {
  return geteuid() == 0 ? Nobody : geteuid();
}

/// Takes root's power over files from this thread. Root could make a node for a real disk.
struct UnprivilegedScope {
  // Only the file system user changes, so the effective user is still there for the destructor to
  // return to, even when the work throws.
  UnprivilegedScope() { setfsuid(GetWorkingUser()); }
  ~UnprivilegedScope() { setfsuid(geteuid()); }
};

/// Works whatever modes the restore has left behind.
void MakeEmpty(const fs::path& folder) {
  fs::permissions(folder, fs::perms::owner_all);
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    // The status of the link itself is asked for, so a link to a folder is removed and the folder
    // behind it is not emptied.
    if (fs::is_directory(entry.symlink_status()))
      MakeEmpty(entry);
    fs::remove(entry);
  }
}

/// Any change to an entry moves its change time.
std::string Describe(const fs::path& path) {
  struct stat status {};
  Require(lstat(path.c_str(), &status) == 0, "nothing outside the target is removed");
  return std::to_string(status.st_ctim.tv_sec) + '.' + std::to_string(status.st_ctim.tv_nsec) +
         ' ' + std::to_string(status.st_mode) + ' ' + std::to_string(status.st_size) + '\n';
}

void HandOver(const fs::path& path) {
  // A group of -1 leaves the group as it is.
  Require(chown(path.c_str(), GetWorkingUser(), -1) == 0, "the sandbox can be handed over");
}

}  // namespace

Sandbox::Sandbox() {
  fs::path level;
  for (int i = 0; i < Levels; ++i) {
    HandOver(Root.Write((level / "bait").string(), "untouched"));
    HandOver(Root / level.string());
    level /= "in";
  }
  Target = Root / level.string();
  fs::create_directory(Target);
  HandOver(Target);
  // Has to come last, for creating entries and handing them over move the change times recorded
  // here.
  Untouched = DescribeSurroundings();
}

void Sandbox::Run(const std::function<void(rio_dir& target)>& work) {
  ClimbsLeft = Levels;
  {
    const UnprivilegedScope unprivileged;
    const auto target = FileSystem::OpenDirectory(FromNativeName(Target.string()));
    Require(target && !target->Failed(), "the sandbox can be opened");
    work(*target);
  }
  Require(DescribeSurroundings() == Untouched, "a restore stays inside its folder");
  MakeEmpty(Target);
}

std::u16string Sandbox::Confine(std::u16string path) {
  for (std::size_t at = path.find(u".."); at != path.npos; at = path.find(u"..", at + 1)) {
    // Every ".." counts, even inside a name. With no climbs left "../x" becomes "_./x", and since
    // the search goes on one character later, "..." becomes "__.".
    if (ClimbsLeft-- <= 0)
      path[at] = u'_';
  }
  return path.starts_with(u'/') ? FromNativeName(Target.string()) + path : path;
}

std::string Sandbox::DescribeSurroundings() const {
  std::string state;
  // Starts at the target's parent, because the target itself is meant to change.
  fs::path level = Target;
  for (int i = 0; i < Levels; ++i) {
    level = level.parent_path();
    state += Describe(level) + Describe(level / "bait");
  }
  return state;
}

}  // namespace Fuzz
