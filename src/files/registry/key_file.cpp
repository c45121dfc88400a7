#include "files/registry/key_file.h"

#include <new>

#include "base/common/trace.h"
#include "files/file/file_error.h"
#include "files/file/memory_file.h"
#include "files/registry/key_document.h"
#include "files/registry/merge.h"
#include "files/xml/document.h"
#include "files/xml/document_writer.h"

namespace Common::Registry {

KeyFile::KeyFile(FileAccessor accessor, std::u16string keyName)
  : Accessor(std::move(accessor)), KeyName(std::move(keyName)) {
  try {
    const std::string content = Accessor.Read();
    OriginalData = ParseKeyFile(content);
    CurrentXmlData = ParseKeyFile(content);
  } catch (const Error& error) {
    if (error.GetCode() != FileSystem::Code::NotFound)
      TraceError(TraceLevel::Warning, error);
  }
  if (!CurrentXmlData)
    CurrentXmlData = NewRootElement(KeyName);
}

KeyFile::~KeyFile() {
  if (Deleted || !Modified)
    return;
  try {
    Accessor.Update([this](std::string_view onDisk) { return MergeWith(onDisk); });
  } catch (const Error& error) {
    TraceError(TraceLevel::Error, error);
  } catch (const std::bad_alloc&) {
    TraceError(TraceLevel::Error, Error::OutOfMemory());
  }
}

std::unique_ptr<Xml::Node> KeyFile::ParseKeyFile(std::string_view content) const {
  auto root = Xml::ParseDocument(content).Root;
  if (!root && !content.empty())
    throw FileSystem::MakeError(FileSystem::Code::Corrupted, {Accessor.GetPath()});
  return root;
}

std::string KeyFile::MergeWith(std::string_view onDisk) const {
  const auto merged = NewRootElement(KeyName);
  MergeKeyTrees({OriginalData.get(), CurrentXmlData.get(), ParseKeyFile(onDisk).get()}, *merged);

  MemoryFile output;
  Xml::WriteDocument(*merged, output, {.Indent = true, .ByteOrderMark = true});
  output.ThrowIfFailed();
  return output.TakeBuffer();
}

}  // namespace Common::Registry
