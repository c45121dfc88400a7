#pragma once

#include <string>
#include <vector>

#include "tests/cli/support/cli_test.h"
#include "tests/support/fake_service/items/item_tree.h"

namespace Testing {

/// A run of a command for one virtual machine, with the tree in which machines are found.
class VmCommandTest : public CliTest {
protected:
  /// The messages of that command, oldest first. Others, as those that reindex an archive, are
  /// left out.
  std::vector<Tol::CommandMessage> MessagesOf(const Common::Guid& command) const;
  /// The argument of the one message of that command that the line sent. The line must succeed
  /// and print only the time that it took.
  Por::Unit SentBy(const std::string& line, const Common::Guid& command);

  Fake::ItemTree Tree{Model};
};

}  // namespace Testing
