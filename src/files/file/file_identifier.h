#pragma once

#include <memory>
#include <string>
#include <utility>

/// A cheaply copied handle to the name of one directory entry. It outlives the iterator that
/// handed it out, and keeps the name exactly as the file system spells it.
class file_identifier {
public:
  file_identifier(std::u16string name, std::string nativeName)
    : Names(std::make_shared<const Spellings>(std::move(name), std::move(nativeName))) {}

  const std::u16string& GetName() const { return Names->first; }
  const std::string& GetNativeName() const { return Names->second; }

private:
  using Spellings = std::pair<std::u16string, std::string>;

  std::shared_ptr<const Spellings> Names;
};
