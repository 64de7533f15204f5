/*
 * Checks that a private INI file is put back to the built-in bytes, and that a path that cannot be
 * written or a missing default makes the reset return false and leaves what is there.
 */
#include <gtest/gtest.h>

#include "PrivateIni.h"
#include "TempDir.h"

namespace {

constexpr char kDefault[] = "[Default]\r\ninv=202601\r\n";

class PrivateIniResetTest : public testing::Test {
 protected:
  GBytes* Default() { return m_default; }
  void TearDown() override { g_bytes_unref(m_default); }

  CTempDir m_dir;
  // The terminating NUL is left out. The bytes are not copied, so the array must outlive them.
  GBytes* m_default = g_bytes_new_static(kDefault, sizeof kDefault - 1);
};

TEST_F(PrivateIniResetTest, RewritesAHandEditedFileWithTheBuiltInBytes) {
  const std::string path = m_dir / "private.ini";
  WriteFile(path, "[Default]\ninv=999999\nextra=kept?\n");
  EXPECT_TRUE(PrivateIni::ResetFromDefault(path, Default()));
  EXPECT_EQ(ReadFile(path), std::string(kDefault));
  // 11 bytes for the section line and 12 for the key's, line ends included. The old content had
  // 33, so a file overwritten without being cut would be longer.
  EXPECT_EQ(ReadFile(path).size(), 23u);
}

TEST_F(PrivateIniResetTest, CreatesAMissingFile) {
  const std::string path = m_dir / "private.ini";
  EXPECT_TRUE(PrivateIni::ResetFromDefault(path, Default()));
  EXPECT_EQ(ReadFile(path), std::string(kDefault));
}

TEST_F(PrivateIniResetTest, SkipsAFileThatCannotBeWritten) {
  // A folder that is a plain file: no one, root included, can write below it.
  WriteFile(m_dir / "blocker", "x");
  EXPECT_FALSE(PrivateIni::ResetFromDefault(m_dir / "blocker/private.ini", Default()));
  EXPECT_EQ(ReadFile(m_dir / "blocker"), "x");
}

TEST_F(PrivateIniResetTest, SkipsAMissingDefaultAndLeavesTheFile) {
  const std::string path = m_dir / "private.ini";
  WriteFile(path, "[Default]\r\ninv=1\r\n");
  EXPECT_FALSE(PrivateIni::ResetFromDefault(path, nullptr));
  EXPECT_EQ(ReadFile(path), "[Default]\r\ninv=1\r\n");
}

}  // namespace
