#include "base/common/messages.h"

#include <atomic>
#include <cerrno>
#include <forward_list>
#include <mutex>

#include "base/common/catalog.h"
#include "base/common/immortal.h"
#include "base/common/module_path.h"
#include "base/resources/resource_api.h"

namespace Messages {
namespace {

constexpr std::string_view CatalogFile = "klt5cli.msg";
/// The catalogs are those of the command library, and lie beside it.
constexpr std::string_view CatalogOwner = "libklt5cli.so";

/// The catalog of the current language; null stands for English.
constinit std::atomic<const Catalog*> Translation = nullptr;

/// Errors point into catalogs and may outlive every static object, so none is ever freed.
const Catalog* KeepForGood(Catalog catalog) {
  static std::mutex mutex;
  static Common::Immortal<std::forward_list<Catalog>> loaded;
  const std::lock_guard lock(mutex);
  return &loaded->emplace_front(std::move(catalog));
}

void ReloadCatalog() {
  const auto module = ResourceApi::OpenModule(Common::GetLibraryPath(CatalogOwner));
  const auto bytes = ResourceApi::LoadFile(module, CatalogFile);
  auto catalog = bytes ? Catalog::Parse(*bytes) : std::nullopt;
  Translation = catalog ? KeepForGood(std::move(*catalog)) : nullptr;
}

const Catalog* CurrentTranslation() {
  const int callersErrno = errno;
  // Once, before the first text. After that, the guard of a static costs a load, where
  // std::call_once would cost a call and stores to thread-local variables: rows of thousands of
  // lines each look up their texts.
  [[maybe_unused]] static const bool subscribed =
      (ResourceApi::SubscribeLanguageEvents(ReloadCatalog), true);
  errno = callersErrno;
  return Translation;
}

const char16_t* EnglishText(std::uint32_t id) {
  const std::string_view bytes(reinterpret_cast<const char*>(BuiltInCatalog.data()),
                               BuiltInCatalog.size() * sizeof(char16_t));
  const auto offset = FindTextOffset(bytes, id);
  return offset ? &BuiltInCatalog[*offset / sizeof(char16_t)] : u"";
}

}  // namespace

const char16_t* GetText(Common::MessageId id) {
  const Catalog* translation = CurrentTranslation();
  const char16_t* text = translation ? translation->FindText(id.Offset) : nullptr;
  return text ? text : EnglishText(id.Offset);
}

const char* GetText(Common::NarrowMessageId id) {
  const Catalog* translation = CurrentTranslation();
  const char* text = translation ? translation->FindNarrowText(id.Offset) : nullptr;
  return text ? text : reinterpret_cast<const char*>(EnglishText(id.Offset));
}

}  // namespace Messages
