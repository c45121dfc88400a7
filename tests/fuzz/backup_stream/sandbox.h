#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "files/file/dir.h"
#include "tests/support/temporary_folder.h"

namespace Fuzz {

/// A folder to restore into, some levels down in a temporary folder. A restore that breaks out of
/// it is noticed, and still cannot reach anything of the machine's.
class Sandbox {
public:
  Sandbox();

  /// Runs `work` on the empty folder, never as root, and aborts if anything around it has changed.
  void Run(const std::function<void(rio_dir& target)>& work);

  /// A name or link target that stays in the temporary folder: an absolute one starts at the
  /// target, and the paths of one run together climb only as many levels as there are.
  std::u16string Confine(std::u16string path);

private:
  std::string DescribeSurroundings() const;

  Testing::TemporaryFolder Root;
  std::filesystem::path Target;
  std::string Untouched;
  int ClimbsLeft = 0;
};

}  // namespace Fuzz
