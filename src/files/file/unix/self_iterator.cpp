/*
 * Looks the entry up once, in the constructor, so later queries answer from that result or its
 * stored error.
 */
#include "files/file/unix/self_iterator.h"

#include "files/file/file_error.h"

using namespace FileSystem;

self_iterator::self_iterator(std::string path) {
  StandOn(std::move(path));
  DoStat();
}

void self_iterator::Next() {
  if (!Failed())
    SetError(MakeError(Code::NotSupported));
}

void self_iterator::StatFile() {
  if (!IsStated())
    SetError(MakeError(Code::NotSupported));
}
