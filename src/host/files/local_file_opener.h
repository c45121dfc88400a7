#pragma once

#include "framework/host_api/file_opener.h"

namespace Host {

/// Opens paths of this machine, absolute or relative, as the user who runs the program; so it has
/// no use for credentials. A location that begins with "scheme:/" is refused.
class LocalFileOpener final : public CommandLine::FileOpener {
public:
  using FileLocation = CommandLine::FileLocation;

  void RequireReachable(FileLocation location) const override;
  std::unique_ptr<i_file> OpenForReading(FileLocation location,
                                         const Common::Credentials& credentials) override;
  std::unique_ptr<i_file> OpenWithoutWaiting(FileLocation location,
                                             const Common::Credentials& credentials) override;
  void OpenForWriting(FileLocation location, const Common::Credentials& credentials,
                      const std::function<void(std::unique_ptr<o_file>)>& begin) override;
  using FileOpener::ReplaceFile;
  void ReplaceFile(FileLocation location, const Common::Credentials& credentials,
                   const FileSystem::ContentWriter& write) override;
};

}  // namespace Host
