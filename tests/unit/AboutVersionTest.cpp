/*
 * Checks the version line of the about dialog, first against small hand-written version records
 * and then against the record built into the program's resources. A record is text in sections,
 * where Translation names the section that holds FileVersion.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "AboutDialog.h"
#include "Resources.h"

namespace {

struct RecordCase {
  const char* name;
  const char* record;  // Null: no record at all.
  const char* line;
  friend void PrintTo(const RecordCase& c, std::ostream* os) { *os << c.name; }
};

class VersionLineTest : public testing::TestWithParam<RecordCase> {};

TEST_P(VersionLineTest, ReadsTheFirstPairsFileVersion) {
  const RecordCase& c = GetParam();
  // The bytes are not copied, which works because the string literals outlive them.
  GBytes* record = c.record ? g_bytes_new_static(c.record, strlen(c.record)) : nullptr;
  EXPECT_EQ(CAboutDialog::VersionLine(record), c.line);
  if (record) g_bytes_unref(record);
}

// Without a record or a Translation the line falls back to 1.0, but without a FileVersion only the
// label is left. In FirstPairCounts the first pair is 0804 04b0, so section 080404b0 gives "zh"
// although the section with "en" stands earlier.
INSTANTIATE_TEST_SUITE_P(
    Records, VersionLineTest,
    testing::Values(
        RecordCase{"NoRecord", nullptr, "当前版本: 1.0"},
        RecordCase{"NoTranslation", "[StringFileInfo 040904b0]\nFileVersion=2.0\n", "当前版本: 1.0"},
        RecordCase{"NoFileVersion", "[VarFileInfo]\nTranslation=0409 04b0\n[StringFileInfo 040904b0]\nProductName=x\n",
                   "当前版本:"},
        RecordCase{"AsStored", "[VarFileInfo]\nTranslation=0409 04b0\n[StringFileInfo 040904b0]\nFileVersion=1, 0, 0, 8 beta\n",
                   "当前版本:1, 0, 0, 8 beta"},
        RecordCase{"FirstPairCounts",
                   "[VarFileInfo]\nTranslation=0804 04b0 0409 04b0\n[StringFileInfo 040904b0]\nFileVersion=en\n"
                   "[StringFileInfo 080404b0]\nFileVersion=zh\n",
                   "当前版本:zh"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(VersionLineTest, TheProgramsOwnRecordGivesItsVersion) {
  GBytes* record = Resources::Lookup(Resources::kVersionRecord);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(CAboutDialog::VersionLine(record), "当前版本:1.0.0.8");
  g_bytes_unref(record);
}

}  // namespace
