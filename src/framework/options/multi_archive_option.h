#pragma once

#include <list>

#include "framework/options/archive_option.h"

namespace CommandLine {

/// Any number of archives, each written as "--loc [--credentials] [--arc]".
class MultiArchiveOption : public OptionConsumer {
public:
  MultiArchiveOption() : Archives(1) {}

  bool Consume(const CommandOption& option) final;

  /// In the order written. The last is the one that was being filled, and may have nothing set.
  const std::list<ArchiveOptionWithoutPassword>& GetArchives() const { return Archives; }

private:
  std::list<ArchiveOptionWithoutPassword> Archives;
};

}  // namespace CommandLine
