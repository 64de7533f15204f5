// The tests' throwaway folders: removed whole, and nothing beyond them.

#include <gtest/gtest.h>
#include <glib/gstdio.h>
#include <unistd.h>

#include "TempDir.h"

namespace {

// A folder holding a nested file and two symbolic links, to a folder and to a file outside it, is
// destroyed with the inner scope; afterwards its path is gone and the outside file keeps its text.
TEST(TempDirTest, RemovesItsTreeButNotWhatALinkInItPointsAt) {
  CTempDir outside;
  WriteFile(outside / "kept.txt", "kept");
  std::string inside;
  {
    CTempDir dir;
    inside = dir.Path();
    g_mkdir_with_parents((dir / "a/b").c_str(), 0700);
    WriteFile(dir / "a/b/file", "x");
    ASSERT_EQ(symlink(outside.Path().c_str(), (dir / "a/link").c_str()), 0);
    ASSERT_EQ(symlink((outside / "kept.txt").c_str(), (dir / "file-link").c_str()), 0);
  }
  EXPECT_FALSE(g_file_test(inside.c_str(), G_FILE_TEST_EXISTS));
  EXPECT_EQ(ReadFile(outside / "kept.txt"), "kept");
}

}  // namespace
