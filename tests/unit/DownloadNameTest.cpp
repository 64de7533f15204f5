// The name a download is offered under: what is kept of a server's
// suggestion, and the free name beside files already there.

#include <glib.h>
#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <string>

#include "DownloadName.h"

namespace {

struct SafeCase {
  const char* name;
  std::string suggested;
  std::string expected;
  // GoogleTest finds this by argument-dependent lookup and prints the case's name when an
  // expectation fails, in place of its raw bytes.
  friend void PrintTo(const SafeCase& c, std::ostream* os) { *os << c.name; }
};

class SafeNameTest : public testing::TestWithParam<SafeCase> {};

TEST_P(SafeNameTest, KeepsAPlainNameInsideTheFolder) {
  EXPECT_EQ(DownloadName::Safe(GetParam().suggested), GetParam().expected);
}

// Both kinds of slash end a folder part and what follows the last one is kept, so
// "..\\..\\win.ini" gives "win.ini" and "folder/" leaves nothing. Leading dots and blanks go, an
// invalid byte becomes U+FFFD, and control and direction characters vanish, so
// "a\x01\tb\nc\x7f.txt" gives "abc.txt". Where nothing is left, the name is 下载.
INSTANTIATE_TEST_SUITE_P(
    Names, SafeNameTest,
    testing::Values(SafeCase{"Plain", "save.dat", "save.dat"},
                    SafeCase{"Chinese", "存档 1.zip", "存档 1.zip"},
                    SafeCase{"ParentFolders", "../../x", "x"},
                    SafeCase{"AbsolutePath", "/etc/passwd", "passwd"},
                    SafeCase{"BackslashPath", "..\\..\\win.ini", "win.ini"},
                    SafeCase{"HiddenFile", ".bashrc", "bashrc"},
                    SafeCase{"DotsAndSpacesFirst", " . .profile", "profile"},
                    SafeCase{"ControlCharacters", std::string("a\x01\tb\nc\x7f.txt"), "abc.txt"},
                    SafeCase{"BidiOverride", "invoice\u202Egpj.exe", "invoicegpj.exe"},
                    SafeCase{"InvalidUtf8", std::string("a\xff.txt"), "a\uFFFD.txt"},
                    SafeCase{"TrailingSpaces", "save.dat  ", "save.dat"},
                    SafeCase{"Empty", "", "下载"},
                    SafeCase{"OnlyDots", "..", "下载"},
                    SafeCase{"EndsInASlash", "folder/", "下载"},
                    SafeCase{"OnlyControlCharacters", std::string("\x01\x02"), "下载"}),
    [](const testing::TestParamInfo<SafeCase>& info) { return info.param.name; });

TEST(SafeNameTest, ALongNameIsCutToTheFileSystemsLimitKeepingItsExtension) {
  std::string longName;
  // 300 bytes in all, 304 with the extension, so the name has to be shortened.
  for (int i = 0; i < 100; ++i) longName += "存";  // 3 bytes each.
  const std::string safe = DownloadName::Safe(longName + ".zip");
  EXPECT_LE(safe.size(), 255u);
  EXPECT_EQ(safe.substr(safe.size() - 4), ".zip");
  EXPECT_TRUE(g_utf8_validate(safe.c_str(), -1, nullptr)) << "cut inside a character";
  // 255 less 4 for ".zip" leaves 251 bytes, which hold 83 whole characters of 3 bytes (249); an
  // 84th would need 252. The result is therefore 253 bytes long, not 255.
  EXPECT_EQ(safe.size(), 4 + 3 * 83u);
}

struct FreeCase {
  const char* name;
  std::string wanted;
  std::set<std::string> present;
  std::string expected;
  friend void PrintTo(const FreeCase& c, std::ostream* os) { *os << c.name; }
};

class FreeNameTest : public testing::TestWithParam<FreeCase> {};

TEST_P(FreeNameTest, NumbersANameThatIsTaken) {
  const std::set<std::string>& present = GetParam().present;
  // The lookup is handed in as a function, so a set of names stands in for a folder and no file is
  // created.
  EXPECT_EQ(DownloadName::Free(GetParam().wanted, [&](const std::string& n) { return present.count(n) > 0; }),
            GetParam().expected);
}

// Numbers are tried from 1 upward until a name is free. The number goes before the last dot, so
// "game.tar.gz" becomes "game.tar (1).gz", and a name without a dot gets it at the end.
INSTANTIATE_TEST_SUITE_P(
    Names, FreeNameTest,
    testing::Values(FreeCase{"Free", "save.dat", {"other.dat"}, "save.dat"},
                    FreeCase{"Taken", "save.dat", {"save.dat"}, "save (1).dat"},
                    FreeCase{"TakenTwice", "save.dat", {"save.dat", "save (1).dat"}, "save (2).dat"},
                    FreeCase{"NoExtension", "README", {"README"}, "README (1)"},
                    FreeCase{"LastExtensionOnly", "game.tar.gz", {"game.tar.gz"}, "game.tar (1).gz"}),
    [](const testing::TestParamInfo<FreeCase>& info) { return info.param.name; });

}  // namespace
