/*
 * Backs up files, directories, links, fifos and devices into chunks and restores them. A
 * RecordingSink keeps each chunk as a kind and its bytes, and the format tests compare these with
 * records packed by hand. The tree tests fill "tree", carry it through BackUp and Restore into
 * "copy", and compare a description of both sides. Where extended attributes or root rights are
 * missing, the tests that need them skip themselves.
 */
#include <filesystem>
#include <map>
#include <sstream>

#include <fcntl.h>
#include <sys/sysmacros.h>
#include <sys/xattr.h>

#include "tests/files/file/dir_fixture.h"
#include "tests/support/file/chunk_stream.h"

using namespace std::string_literals;

namespace {

class Backup : public DirFixture {
protected:
  /// Without the chunks that depend on the machine: inode flags and security labels.
  Chunks ChunksOf(std::u16string_view name, std::uint32_t flags = 0) {
    RecordingSink sink;
    EXPECT_FALSE(BackUp(*Dir, name, {.Sink = &sink, .Flags = flags}));
    // In a chunk of kind 7 the attribute's name begins after a header of ten bytes.
    std::erase_if(sink.Written, [](const auto& chunk) {
      return chunk.first == 8 ||
             (chunk.first == 7 && chunk.second.substr(10).starts_with("security."));
    });
    return sink.Written;
  }

  void SetTime(std::string_view name, timespec time) {
    // One time serves for both access and modification. Without AT_SYMLINK_NOFOLLOW, the target of
    // a link would be changed instead of the link.
    const timespec times[] = {time, time};
    ASSERT_EQ(utimensat(AT_FDCWD, (Folder / name).c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
  }

  bool SetAttribute(std::string_view name, const char* attribute, const std::string& value) {
    return setxattr((Folder / name).c_str(), attribute, value.data(), value.size(), 0) == 0;
  }

  /// All that a restore must bring back, for each entry below `root`.
  std::map<std::string, std::string> Snapshot(const std::string& root) {
    std::map<std::string, std::string> entries;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(Folder / root)) {
      // The root is cut off the path, so that the same entry has the same key in both trees.
      const std::string name = entry.path().string().substr((Folder / root).size());
      entries[name] = Describe(root + name);
    }
    return entries;
  }

  std::string Describe(const std::string& name) {
    const struct stat status = Stat(name);
    std::ostringstream text;
    text << status.st_mode << ' ' << status.st_uid << ' ' << status.st_gid << ' ' << status.st_rdev;
    // A link is described by its target. A directory's time is left out, because creating entries
    // in it changes that time. Other times are compared in whole milliseconds.
    if (S_ISLNK(status.st_mode))
      text << ' ' << std::filesystem::read_symlink(Folder / name);
    else if (!S_ISDIR(status.st_mode))
      text << ' ' << status.st_mtim.tv_sec << '.' << status.st_mtim.tv_nsec / 1'000'000;
    // Only regular files are read: opening a fifo would wait for a writer.
    if (S_ISREG(status.st_mode))
      text << ' ' << std::hash<std::string>()(Folder.Read(name));
    for (const char* attribute : {"user.note", "user.empty", "security.capability"}) {
      char value[64];
      // A size of 0 counts as present, which tells an empty attribute from a missing one. Values
      // must fit into the 64 bytes.
      if (const auto size = lgetxattr((Folder / name).c_str(), attribute, value, 64); size >= 0)
        text << ' ' << attribute << '=' << std::string(value, size);
    }
    return text.str();
  }

  static void CopyTree(rio_dir& from, rio_dir& to) {
    for (const auto entry = from.GetIterator(); !entry->Failed(); entry->Next()) {
      RecordingSink sink;
      ASSERT_FALSE(BackUp(from, entry->GetName(), {&sink}));
      // The entry has to be restored before the step below can open it as a directory and fill it.
      ASSERT_FALSE(Restore(to, entry->GetName(), sink.Written));
      if (entry->GetType() == entry_type::Directory)
        CopyTree(*from.OpenDir(*entry), *to.OpenDir(*entry));
    }
  }

  void ExpectSameAfterRestore(std::size_t entries) {
    // The copy lies beside the tree and not in it, so the walk never meets its own output.
    Dir->CreateDir(u"copy");
    CopyTree(*Dir->OpenDir(u"tree"), *Dir->OpenDir(u"copy"));
    // Two empty snapshots would be equal as well, so the number of entries is checked too.
    EXPECT_EQ(Snapshot("tree").size(), entries);
    EXPECT_EQ(Snapshot("copy"), Snapshot("tree"));
  }

  const std::string Owners = Pack(geteuid(), getegid());
};

TEST_F(Backup, WritesTheChunksOfAFileInOrder) {
  // One byte more than a block of 16384, so that the content is split into a full block and a
  // rest.
  Folder.Write("f", std::string(16384, 'a') + "b");
  SetTime("f", {1, 2'000'000});
  // Numbers are little-endian. The time of 1 s and 2,000,000 ns is 1002 ms, or 0x03EA, hence the
  // bytes EA 03. The record is 0x14 = 20 bytes long: 8 of header, 8 for the owners and 4 for the
  // mode, where A4 81 is octal 0100644.
  const Chunks::value_type attributes{1, "\0\0\0\0"s}, block{4, std::string(16384, 'a')},
      rest{4, "b"}, times{5, "\xEA\x03\0\0\0\0\0\0\0\0\0\0\0\0\0\0"s},
      record{6, "\x14\0\0\0\0\0\0\0"s + Owners + "\xA4\x81\0\0"s};

  EXPECT_EQ(ChunksOf(u"f"), (Chunks{attributes, block, rest, times, record}));
  // Flag 0x4 drops the content, while 0x8 keeps it and drops attributes, times and record.
  EXPECT_EQ(ChunksOf(u"f", 0x4), (Chunks{attributes, times, record}));
  EXPECT_EQ(ChunksOf(u"f", 0x8), (Chunks{block, rest}));
}

TEST_F(Backup, WritesTheRecordsOfADirectoryAndALink) {
  chmod(Folder.Path().c_str(), 0750);
  // The empty name stands for the directory itself, whose mode was just set so that the record is
  // known.
  EXPECT_EQ(ChunksOf(u""), (Chunks{{1, Pack(0x10)}, {6, Pack(20, 128) + Owners + Pack(040750)}}));

  // The link's record is 28 bytes long: the usual 20, then 2 for the target's length in UTF-16
  // units, 4 for its two units and 2 zeros. The second unit, U+20AC, is stored as AC 20.
  Dir->CreateSymLink(u"link", u"a\u20AC");
  SetTime("link", {0, 0});
  EXPECT_EQ(
      ChunksOf(u"link"),
      (Chunks{{1, Pack(0)}, {6, Pack(28, 5) + Owners + Pack(0120777) + "\2\0a\0\xAC\x20\0\0"s}}));
}

TEST_F(Backup, WritesAChunkForEachExtendedAttribute) {
  Folder.Write("f", "");
  if (!SetAttribute("f", "user.a", "v"))
    GTEST_SKIP() << "The file system has no extended attributes.";
  // The header holds 7, the length of "user.a" with its closing zero, and 1, the length of the
  // value.
  EXPECT_EQ(ChunksOf(u"f", 0x8), (Chunks{{7, "\7\0\1\0\0\0\0\0\0\0user.a\0v"s}}));
}

TEST_F(Backup, ReportsRunningTotalsAndStopsWhenCanceled) {
  Folder.Write("f", std::string(50000, 'a'));
  RecordingSink sink;
  RecordingCallback callback;
  // The 50,000 bytes would fill three blocks and part of a fourth. Stopping after two leaves three
  // chunks, the attributes and two blocks, and progress counts the bytes so far, not those of each
  // block.
  callback.CancelAfterBlocks = 2;
  EXPECT_EQ(BackUp(*Dir, u"f", {&sink, &callback}).GetNested().GetCode(), 0x4000Fu);
  EXPECT_EQ(callback.Progress, (std::vector<std::uint64_t>{16384, 32768}));
  EXPECT_EQ(sink.Written.size(), 3u);
}

TEST_F(Backup, AFailedWriteNamesTheEntry) {
  Folder.Write("f", "content");
  // These are the kinds that a plain file produces, so each of its writes fails once. The outer
  // error says which entry it was, and the cause stays nested in it.
  for (const int kind : {1, 4, 5, 6}) {
    RecordingSink sink;
    sink.FailingKind = kind;
    const Common::Error error = BackUp(*Dir, u"f", {&sink});
    ASSERT_EQ(error.GetCode(), 0x40019u) << kind;
    EXPECT_EQ(error.GetWideProperty("path"), FromNativeName(Folder / ""));
    EXPECT_EQ(error.GetWideProperty("name"), u"f"s);
    EXPECT_EQ(error.GetNested().GetCode(), 0x40004u);
  }
}

TEST_F(Backup, ATreeComesBackTheSame) {
  Folder.Write("tree/empty", "");
  // The byte FF makes the name invalid UTF-8, so the conversion of names must be reversible even
  // then. The content spans more than two blocks.
  Folder.Write("tree/d\xC3\xA9j\xC3\xA0/bad\xFF", std::string(40000, 'x') + "end");
  // Growing the file leaves a hole after the first four bytes, which must read as zeros in the
  // copy.
  std::filesystem::resize_file(Folder.Write("tree/sparse", "head"), 1 << 20);
  // The set-user-ID bit here and the sticky bit below lie outside the usual nine permission bits.
  chmod(Folder.Write("tree/tool", "#!/bin/sh").c_str(), 04711);
  chmod((Folder / "tree/d\xC3\xA9j\xC3\xA0").c_str(), 01770);
  std::filesystem::create_symlink("d\xC3\xA9j\xC3\xA0/bad\xFF", Folder / "tree/link");
  std::filesystem::create_symlink("/no/where", Folder / "tree/dangling");
  mkfifo((Folder / "tree/fifo").c_str(), 0640);
  SetTime("tree/fifo", {1'000'000'000, 123'000'000});
  // A day before 1970 makes the time negative, so it must be kept with its sign.
  SetTime("tree/empty", {-86400, 5'000'000});
  // The eight are five files and links with a target or none, the directory, the sparse file and
  // the fifo.
  ExpectSameAfterRestore(8);
}

TEST_F(Backup, ExtendedAttributesComeBack) {
  Folder.Write("tree/f", "content");
  // The zero inside the first value shows that values are carried by length and not as C strings.
  if (!SetAttribute("tree/f", "user.note", "a\0b"s) || !SetAttribute("tree/f", "user.empty", ""))
    GTEST_SKIP() << "The file system has no extended attributes.";
  ExpectSameAfterRestore(1);
}

TEST_F(Backup, DevicesOwnersAndCapabilitiesComeBack) {
  const std::string mayBindLowPorts = Pack(0x02000001, 1 << 10, 0, 0, 0);
  const std::string server = Folder.Write("tree/server", "content");
  // The order matters: Linux drops a file's capabilities when its owner changes, so they are set
  // last. Both device numbers exceed 255 and would not survive being cut to eight bits.
  if (mknod((Folder / "tree/device").c_str(), S_IFCHR | 0640, makedev(300, 70000)) != 0 ||
      chown(server.c_str(), 1234, 5678) != 0 ||
      !SetAttribute("tree/server", "security.capability", mayBindLowPorts))
    GTEST_SKIP() << "This needs root.";
  ExpectSameAfterRestore(2);
}

}  // namespace
