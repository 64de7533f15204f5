// A page's way to the profile when its own view of the folder fails it:
// the program's relay, over a real socket, to a real store.

#include <glib.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

#include "PageProfile.h"
#include "ProfileRelayServer.h"
#include "ProfileStore.h"
#include "TempDir.h"

namespace {

// The page's own store path lies in a folder that does not exist and its other way is the relay's
// socket, so what succeeds here has gone through the program.
class PageProfileTest : public testing::Test {
 protected:
  // The program's store: profile.sqlite in a folder the page cannot see.
  std::string ProgramPath() const { return m_dir / "config/profile.sqlite"; }

  CTempDir m_dir;
  // Declared after m_dir, from whose path it is built, and so destroyed before it.
  CProfileRelayServer m_relay{ProgramPath(), m_dir / "runtime"};

  void SetUp() override { m_relay.Start(); }
};

TEST_F(PageProfileTest, WhatThePageCannotReachItselfTheProgramReadsAndWritesWhole) {
  ASSERT_FALSE(m_relay.SocketPath().empty());
  // The page's own view of the folder is missing.
  CPageProfile page(m_dir / "unseen/profile.sqlite", m_relay.SocketPath());
  // The length is given because a std::string made from the literal alone would end at the first
  // NUL.
  const std::string withNul("玩家\0after", sizeof "玩家\0after" - 1);
  // 1 MiB may cross a stream socket in several pieces, so it arrives whole only if the reader goes
  // on until it has everything.
  const std::string big(1024 * 1024, 'b');
  std::string reason;
  EXPECT_TRUE(page.WriteInt("Default", "n", INT32_MIN, &reason)) << reason;
  EXPECT_TRUE(page.WriteString("Default", "nul", withNul, &reason)) << reason;
  EXPECT_TRUE(page.WriteString("Default", "big", big, &reason)) << reason;
  EXPECT_TRUE(page.WriteString("Default", "empty", "", &reason)) << reason;

  EXPECT_EQ(page.GetInt("Default", "N", 0), INT32_MIN);
  EXPECT_EQ(page.GetString("Default", "nul", "?"), withNul);
  EXPECT_EQ(page.GetString("Default", "big", "?"), big);
  EXPECT_EQ(page.GetString("Default", "empty", "?"), "");
  EXPECT_EQ(page.GetInt("Default", "missing", 7), 7);
  EXPECT_EQ(page.GetString("Default", "missing", "d"), "d");

  // A second store on the program's path shows that the values are in its database and were not
  // just remembered by the page.
  CProfileStore program(ProgramPath());
  EXPECT_EQ(program.GetInt("Default", "n", 0), INT32_MIN);
  EXPECT_EQ(program.GetString("Default", "nul", ""), withNul);
  EXPECT_FALSE(g_file_test((m_dir / "unseen").c_str(), G_FILE_TEST_EXISTS)) << "the page made its own folder";
}

TEST_F(PageProfileTest, TheProgramsReasonReachesThePageAndWithoutTheProgramThePagesOwn) {
  // A file where the program's folder should be.
  WriteFile(m_dir / "config", "x");
  CPageProfile page(m_dir / "unseen/profile.sqlite", m_relay.SocketPath());
  std::string reason;
  EXPECT_FALSE(page.WriteInt("Default", "n", 1, &reason));
  EXPECT_EQ(reason, "the profile cannot be opened for writing: unable to open database file");
  EXPECT_EQ(page.GetInt("Default", "n", 9), 9);

  // Nothing listens at this socket path, so the page is left with its own attempt, which fails on
  // the missing folder.
  CPageProfile alone(m_dir / "unseen/profile.sqlite", m_dir / "runtime/nobody-listens");
  EXPECT_FALSE(alone.WriteInt("Default", "n", 1, &reason));
  EXPECT_EQ(reason, "the profile cannot be opened for writing: unable to open database file");
  EXPECT_EQ(alone.GetInt("Default", "n", 9), 9);
}

TEST_F(PageProfileTest, AGarbledCallIsDroppedAndTheNextIsAnswered) {
  // Explicit lengths keep the NUL bytes in these strings.
  for (const std::string& garbage : {std::string("\xff\xff\xff\xff", 4), std::string("\x03\0\0\0abc", 7),
                                     std::string("\x01\0\0\0\x09", 5)}) {
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    strncpy(address.sun_path, m_relay.SocketPath().c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(write(fd, garbage.data(), garbage.size()), static_cast<ssize_t>(garbage.size()));
    // Ends the sending side alone: the relay sees the end of the call rather than waiting for more
    // of it, and the read below still works.
    shutdown(fd, SHUT_WR);
    char answer = 0;
    // 0 is the end of the stream: the relay closed the connection without sending a byte.
    EXPECT_EQ(read(fd, &answer, 1), 0) << "answered a garbled call";
    close(fd);
  }
  // The same relay has to go on serving after three garbled calls.
  CPageProfile page(m_dir / "unseen/profile.sqlite", m_relay.SocketPath());
  EXPECT_TRUE(page.WriteInt("Default", "n", 3));
  EXPECT_EQ(page.GetInt("Default", "n", 0), 3);
}

}  // namespace
