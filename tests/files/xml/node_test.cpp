/*
 * Checks how a node keeps its texts and children in step when children are removed, inserted or
 * destroyed in depth, and how its text opens as a Base64 file.
 */
#include <gtest/gtest.h>

#include "files/file/whole_file.h"
#include "tests/files/xml/documents.h"

namespace Xml::Testing {
namespace {

// The spaces on both sides of the child merge into one, and a space left at the edge of the
// element goes. Before another child it stays, as in "x |c[]|".
TEST(Node, JoinsTheTextsAroundARemovedChild) {
  const std::tuple<const char*, size_t, const char*> cases[] = {
      {"<a>x <b/> y</a>", 0, "a[x y]"},       {"<a>x<b/> y</a>", 0, "a[x y]"},
      {"<a><b/> y</a>", 0, "a[y]"},           {"<a>x <b/></a>", 0, "a[x]"},
      {"<a>x <b/><c/></a>", 0, "a[x |c[]|]"}, {"<a><c/><b/> y</a>", 1, "a[|c[]| y]"},
  };
  for (const auto& [document, index, tree] : cases) {
    const auto root = ParseDocument(document).Root;
    const auto removed = root->RemoveChild(*root->Children[index]);
    EXPECT_EQ(removed->Name, "b");
    // The child now belongs to the caller, so a second removal finds nothing.
    EXPECT_EQ(root->RemoveChild(*removed), nullptr);
    EXPECT_EQ(Describe(*root), tree) << document;
  }
}

TEST(Node, InsertsAChildNextToANewEmptyPiece) {
  const auto root = ParseDocument("<a>x<b/>y</a>").Root;
  // The new empty piece goes in at the given position. At 1 the child stands before that piece,
  // giving x, c, "", b, y; at 0 it follows the piece, so d comes before x.
  root->InsertChild(root->Text.begin() + 1, std::make_unique<Node>("c"));
  const Node& first = root->InsertChild(root->Text.begin(), std::make_unique<Node>("d"));
  EXPECT_EQ(first.Parent, root.get());
  EXPECT_EQ(Describe(*root), "a[|d[]|x|c[]||b[]|y]");
}

// Destroying a child from within its parent's destructor would need 200,000 nested calls here and
// could overflow the stack.
TEST(Node, IsDestroyedAtAnyDepth) {
  Node root("a");
  Node* leaf = &root;
  for (int i = 0; i < 200'000; ++i)
    leaf = &leaf->AppendChild("a");
  root.DeleteChildren();
  EXPECT_EQ(Describe(root), "a[]");
}

TEST(Node, OpensItsFirstTextAsBase64) {
  // The tree dies when the lambda returns, so the opened file must not depend on it.
  const auto open = [](const char* text) { return ParseDocument(text).Root->OpenBase64Text(); };
  EXPECT_EQ(FileSystem::ReadToEnd(*open("<a>QU\n JD<b/>QUJD</a>")), "ABC");
  EXPECT_EQ(open("<a/>")->GetSize(), 0u);
  EXPECT_EQ(open("<a>QUJ</a>"), nullptr);
}

}  // namespace
}  // namespace Xml::Testing
