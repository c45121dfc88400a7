#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "command_shared/listing/archive_information.h"
#include "framework/addons/addon.h"
#include "framework/host_api/item_provider.h"
#include "framework/host_api/option_source.h"
#include "framework/host_api/view_factory.h"

// How `list content` shows what a backup holds. Each kind of content is an add-on, which the host
// keeps among its others: the command asks every one that has the interface ListContentAddon, in
// the order of the host, and each shows what it can of the backup in a table of its own.

namespace CommandLine {

/// Prints the content of one kind of the backups of one archive, in one run.
class ContentPrinter {
public:
  ContentPrinter() = default;
  ContentPrinter(const ContentPrinter&) = delete;
  ContentPrinter& operator=(const ContentPrinter&) = delete;
  virtual ~ContentPrinter() = default;

  /// Lists the backup that the URI names, from the path inside it where the printer takes one.
  /// Throws Common::Error.
  virtual void Print(const std::u16string& sliceUri, const std::u16string& contentPath) = 0;
};

/// Which archives an add-on shows in one run, and how.
class ContentViewStrategy {
public:
  ContentViewStrategy() = default;
  ContentViewStrategy(const ContentViewStrategy&) = delete;
  ContentViewStrategy& operator=(const ContentViewStrategy&) = delete;
  virtual ~ContentViewStrategy() = default;

  /// A printer for an archive of that kind and metadata, of which the user asked for the content
  /// type, if any; null when the strategy does not show it. The printer browses `items` with the
  /// context, which holds the archive's secrets.
  virtual std::unique_ptr<ContentPrinter> GetContentPrinter(
      ArchiveType kind, const ArchiveInformation::TextMap& attributes, ItemProvider& items,
      std::u16string_view contentType, const Por::SharedUnit& context) const = 0;
};

/// A strategy that either shows an archive or does not, whatever the target.
class ContentViewStrategyBase : public ContentViewStrategy {
public:
  std::unique_ptr<ContentPrinter> GetContentPrinter(ArchiveType kind,
                                                    const ArchiveInformation::TextMap& attributes,
                                                    ItemProvider& items,
                                                    std::u16string_view contentType,
                                                    const Por::SharedUnit& context) const final;

private:
  virtual bool Accepts(ArchiveType kind, const ArchiveInformation::TextMap& attributes,
                       std::u16string_view contentType) const = 0;
  virtual std::unique_ptr<ContentPrinter> GetSpecificContentPrinter(
      ItemProvider& items, std::u16string_view contentType,
      const Por::SharedUnit& context) const = 0;
};

/// An add-on that shows one kind of content. It lives as long as the host, and keeps nothing of a
/// run: every run reads the add-on's options anew, from their defaults.
class ListContentAddon {
public:
  /// Takes the add-on's own options of the run from the source, so that they count as used, and
  /// returns the run's strategy; null for an add-on that has none. Throws the options' errors.
  virtual std::unique_ptr<ContentViewStrategy> GetContentViewStrategy(OptionSource& options,
                                                                      ViewFactory& views) const = 0;

protected:
  ~ListContentAddon() = default;
};

/// An add-on of ours, which the host finds by the interface ListContentAddon.
class ListContentAddonBase : public Core::AddonImpl, public ListContentAddon {
public:
  /// Every list-content add-on has the id 1.
  explicit ListContentAddonBase(std::string_view name);
};

/// The strategy of each list-content add-on of the host that has one, in the host's order.
/// Throws the first error of an add-on's options; no later add-on is asked.
std::vector<std::unique_ptr<ContentViewStrategy>> CreateViewStrategies(
    const Core::AddonSource& addons, OptionSource& options, ViewFactory& views);

}  // namespace CommandLine
