/*
 * Checks the reading of a private INI file on two levels. Tables of cases run the text search and
 * the number parser on strings in memory. A fixture with a temporary folder then runs the file
 * readers, which add the defaults for a missing file or key and the handling of byte order marks.
 * Section and key names match without regard to case on both levels.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "PrivateIni.h"
#include "TempDir.h"

namespace {

struct FindCase {
  const char* name;
  const char* content;
  const char* section;
  const char* key;
  // std::nullopt means that no value was found, which differs from an empty one: "inv=" gives "",
  // while "inv" without the equals sign gives std::nullopt.
  std::optional<std::string> expected;
  friend void PrintTo(const FindCase& c, std::ostream* os) { *os << c.name; }
};

class IniFindValueTest : public testing::TestWithParam<FindCase> {};

TEST_P(IniFindValueTest, ReadsAsTheWindowsIniFunctionsDo) {
  const FindCase& c = GetParam();
  EXPECT_EQ(PrivateIni::FindValue(c.content, c.section, c.key), c.expected);
}

// Blanks are trimmed first, then one matching pair of quotes is taken off, so blanks inside the
// quotes stay. A line is split at its first equals sign: url=a=b=c gives "a=b=c". A semicolon
// makes a comment at the start of a line, blanks aside, but not within a value. The first section
// of a name settles the search, even when the key stands in a later section of the same name.
INSTANTIATE_TEST_SUITE_P(
    Files, IniFindValueTest,
    testing::Values(
        FindCase{"BuiltInDefault", "[Default]\r\ninv=202601\r\n", "Default", "inv", "202601"},
        FindCase{"SectionCase", "[DEFAULT]\r\ninv=1\r\n", "Default", "inv", "1"},
        FindCase{"KeyCase", "[Default]\r\nInV=2\r\n", "default", "INV", "2"},
        FindCase{"SpacesAndTabs", "  [ Default ]  \n \t inv \t=\t  3 4  \t\n", "Default", "inv", "3 4"},
        FindCase{"DoubleQuotes", "[Default]\ninv=\" spaced \"\n", "Default", "inv", " spaced "},
        FindCase{"SingleQuotes", "[Default]\ninv='x'\n", "Default", "inv", "x"},
        FindCase{"OnlyOnePairOfQuotes", "[Default]\ninv=\"\"x\"\"\n", "Default", "inv", "\"x\""},
        FindCase{"MismatchedQuotesStay", "[Default]\ninv=\"x'\n", "Default", "inv", "\"x'"},
        FindCase{"LoneQuoteStays", "[Default]\ninv=\"\n", "Default", "inv", "\""},
        FindCase{"EqualsInValue", "[Default]\nurl=a=b=c\n", "Default", "url", "a=b=c"},
        FindCase{"EmptyValue", "[Default]\ninv=\n", "Default", "inv", ""},
        FindCase{"CommentLine", "[Default]\n;inv=1\n  ; inv=2\ninv=3\n", "Default", "inv", "3"},
        FindCase{"SemicolonInValueIsKept", "[Default]\ninv=4;5\n", "Default", "inv", "4;5"},
        FindCase{"HashIsNoComment", "[Default]\n#inv=6\n", "Default", "#inv", "6"},
        FindCase{"FirstKeyWins", "[Default]\ninv=first\ninv=second\n", "Default", "inv", "first"},
        FindCase{"FirstSectionOnly", "[Default]\na=1\n[Default]\ninv=2\n", "Default", "inv", std::nullopt},
        FindCase{"OtherSectionsSkipped", "[Other]\ninv=1\n[Default]\ninv=2\n[Third]\ninv=3\n", "Default", "inv", "2"},
        FindCase{"KeyInOtherSection", "[Other]\ninv=1\n", "Default", "inv", std::nullopt},
        FindCase{"KeysBeforeAnySection", "inv=0\n[Default]\n", "Default", "inv", std::nullopt},
        FindCase{"MissingSection", "[Elsewhere]\nx=1\n", "Default", "inv", std::nullopt},
        FindCase{"KeyWithoutEquals", "[Default]\ninv\n", "Default", "inv", std::nullopt},
        FindCase{"LoneCarriageReturns", "[Default]\rinv=7\rx=8", "Default", "x", "8"},
        FindCase{"NoFinalLineEnd", "[Default]\ninv=9", "Default", "inv", "9"},
        FindCase{"ChineseText", "[Default]\n昵称=玩家一号\n", "Default", "昵称", "玩家一号"},
        FindCase{"EmptyFile", "", "Default", "inv", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

struct IntegerCase {
  const char* text;
  int32_t expected;
  // Quoted so that the leading blanks of "  42" show in a failure's message.
  friend void PrintTo(const IntegerCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }
};

class IniParseIntegerTest : public testing::TestWithParam<IntegerCase> {};

TEST_P(IniParseIntegerTest, ReadsTheLeadingNumber) {
  EXPECT_EQ(PrivateIni::ParseInteger(GetParam().text), GetParam().expected);
}

// Parsing stops at the first character that does not fit, so "12abc" is 12 and "abc" is 0. Numbers
// too large for 32 signed bits wrap: 4294967295 is 2^32 - 1 and gives -1, and 2147483648 is 2^31
// and gives INT32_MIN.
INSTANTIATE_TEST_SUITE_P(Values, IniParseIntegerTest,
                         testing::Values(IntegerCase{"202601", 202601}, IntegerCase{"  42", 42},
                                         IntegerCase{"-5", -5}, IntegerCase{"+7", 7}, IntegerCase{"0x1F", 31},
                                         IntegerCase{"0o17", 15}, IntegerCase{"0b101", 5}, IntegerCase{"12abc", 12},
                                         IntegerCase{"abc", 0}, IntegerCase{"-", 0}, IntegerCase{"007", 7},
                                         IntegerCase{"4294967295", -1}, IntegerCase{"2147483648", INT32_MIN}));

class PrivateIniFileTest : public testing::Test {
 protected:
  std::string Write(const std::string& content) {
    WriteFile(m_dir / "private.ini", content);
    return m_dir / "private.ini";
  }
  CTempDir m_dir;
};

TEST_F(PrivateIniFileTest, MissingFileOrKeyGivesTheDefaults) {
  const std::string missing = m_dir / "nowhere.ini";
  EXPECT_EQ(PrivateIni::ReadString(missing, "Default", "inv"), "");
  EXPECT_EQ(PrivateIni::ReadInt(missing, "Default", "inv", 0), 0);
  const std::string path = Write("[Default]\r\ninv=202601\r\nblank=\r\nword=abc\r\n");
  EXPECT_EQ(PrivateIni::ReadString(path, "Default", "other"), "");
  EXPECT_EQ(PrivateIni::ReadInt(path, "Default", "other", 0), 0);
  // An empty value counts as absent and gives the default 17, while "abc" below is a value without
  // a number and gives 0.
  EXPECT_EQ(PrivateIni::ReadInt(path, "Default", "blank", 17), 17);
  EXPECT_EQ(PrivateIni::ReadInt(path, "Default", "word", 17), 0);
  EXPECT_EQ(PrivateIni::ReadInt(path, "Default", "inv", 0), 202601);
  EXPECT_EQ(PrivateIni::ReadString(path, "Default", "inv"), "202601");
}

TEST_F(PrivateIniFileTest, LongValuesComeBackWhole) {
  std::string value;
  for (int i = 0; i < 5000; ++i) value += static_cast<char>('a' + i % 26);
  const std::string path = Write("[Default]\r\nlong=" + value + "\r\nafter=1\r\n");
  EXPECT_EQ(PrivateIni::ReadString(path, "Default", "long"), value);
  // Shows that the long line was consumed to its end, so that the next key is still found.
  EXPECT_EQ(PrivateIni::ReadString(path, "Default", "after"), "1");
}

TEST_F(PrivateIniFileTest, ReadsFilesWithAByteOrderMark) {
  EXPECT_EQ(PrivateIni::ReadString(Write("\xEF\xBB\xBF[Default]\r\ninv=1\r\n"), "Default", "inv"), "1");
  // "[D]\r\nk=2" in UTF-16, little-endian, with its mark.
  const std::string utf16("\xFF\xFE[\0D\0]\0\r\0\n\0k\0=\0" "2\0", 18);
  // The literal above is split before the 2, since "\0" followed by "2" would be read as one octal
  // escape. Its 18 bytes are the mark and 8 characters of 2 bytes each.
  EXPECT_EQ(PrivateIni::ReadString(Write(utf16), "d", "K"), "2");
}

}  // namespace
