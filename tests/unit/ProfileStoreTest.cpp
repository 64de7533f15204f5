/*
 * Checks the profile store, which keeps named integers and strings by section in an SQLite file,
 * from single calls up to several processes, a deleted file, a full or read-only disk and a killed
 * writer. Results are looked at through the store that wrote them, through another store on the
 * same path, or through SQLite directly. Forked children open stores of their own and report by
 * exit status or pipe. Commits go to a write-ahead log first, so some tests check that a
 * background thread copies them into the database file.
 */
#include <glib/gstdio.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <set>
#include <vector>

#include "ProfileStore.h"
#include "SmallDisk.h"
#include "TempDir.h"
#include "WalCheckpointer.h"

namespace {

class ProfileStoreTest : public testing::Test {
 protected:
  std::string Path() const { return m_dir / "profile.sqlite"; }
  CTempDir m_dir;
};

TEST_F(ProfileStoreTest, IntegersAndStringsRoundTrip) {
  CProfileStore store(Path());
  store.WriteInt("Default", "n", -5);
  store.WriteInt("Default", "max", INT32_MAX);
  store.WriteInt("Default", "min", INT32_MIN);
  EXPECT_EQ(store.GetInt("Default", "n", 0), -5);
  EXPECT_EQ(store.GetInt("Default", "max", 0), INT32_MAX);
  EXPECT_EQ(store.GetInt("Default", "min", 0), INT32_MIN);

  // Built with its length, since the text goes on after a NUL that would end a C string.
  const std::string whole("玩家\0after-nul", sizeof "玩家\0after-nul" - 1);
  std::string longText;
  for (int i = 0; i < 5000; ++i) longText += "字";
  store.WriteString("Default", "nul", whole);
  store.WriteString("Default", "long", longText);
  store.WriteString("Default", "empty", "");
  EXPECT_EQ(store.GetString("Default", "nul", "?"), whole);
  EXPECT_EQ(store.GetString("Default", "long", "?"), longText);
  EXPECT_EQ(store.GetString("Default", "empty", "?"), "");
}

TEST_F(ProfileStoreTest, MissingNamesGiveTheDefaults) {
  CProfileStore store(Path());
  EXPECT_EQ(store.GetInt("Default", "never", 0), 0);
  EXPECT_EQ(store.GetInt("Default", "never", 7), 7);
  EXPECT_EQ(store.GetString("Default", "never", ""), "");
  store.WriteInt("Other", "n", 1);
  EXPECT_EQ(store.GetInt("Default", "n", 0), 0) << "sections are apart";
}

TEST_F(ProfileStoreTest, NamesAndSectionsCompareWithoutCase) {
  CProfileStore store(Path());
  store.WriteInt("Default", "HighScore", 10);
  EXPECT_EQ(store.GetInt("Default", "highscore", 0), 10);
  EXPECT_EQ(store.GetInt("DEFAULT", "HIGHSCORE", 0), 10);
  // The same entry under another spelling: the value is replaced and no second entry is made.
  store.WriteInt("default", "HIGHSCORE", 11);
  EXPECT_EQ(store.GetInt("Default", "HighScore", 0), 11);
  // Case is folded beyond ASCII too, which SQLite's built-in NOCASE comparison does not do.
  store.WriteString("Default", "Ärger", "x");
  EXPECT_EQ(store.GetString("Default", "äRGER", ""), "x");

  // The name keeps the case it was first written with.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(Path().c_str(), &db), SQLITE_OK);
  sqlite3_stmt* query = nullptr;
  // name_key holds the folded form that is searched for, and name the spelling of the first write.
  sqlite3_prepare_v2(db, "SELECT name FROM profile_value WHERE name_key = 'highscore'", -1, &query, nullptr);
  ASSERT_EQ(sqlite3_step(query), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(query, 0)), "HighScore");
  sqlite3_finalize(query);
  sqlite3_close(db);
}

TEST_F(ProfileStoreTest, IntegersAndStringsAreKeptApart) {
  CProfileStore store(Path());
  store.WriteString("Default", "v", "12");
  EXPECT_EQ(store.GetInt("Default", "v", 0), 0);
  EXPECT_EQ(store.GetString("Default", "v", ""), "12");
  store.WriteInt("Default", "v", 34);
  // A name holds one value of one kind: writing the integer replaced the string, so the string
  // read falls back to its default.
  EXPECT_EQ(store.GetString("Default", "v", ""), "");
  EXPECT_EQ(store.GetInt("Default", "v", 0), 34);
}

TEST_F(ProfileStoreTest, ASectionsIntegersAreListedByTheirFirstWrittenNames) {
  CProfileStore store(Path());
  EXPECT_TRUE(store.IntsIn("Sites").empty());
  store.WriteInt("Sites", "http://a.example", 1);
  store.WriteInt("SITES", "HTTP://B.example", 0);
  // Updates the entry made by the line before, so the list below has two integers: the spelling is
  // from the first write and the 7 from this one.
  store.WriteInt("sites", "http://b.EXAMPLE", 7);
  store.WriteString("Sites", "text", "left out");
  store.WriteInt("Other", "http://c.example", 1);
  auto listed = store.IntsIn("sites");
  // The list is compared without relying on its order. Sorting is by bytes, so "HTTP" comes before
  // "http".
  std::sort(listed.begin(), listed.end());
  EXPECT_EQ(listed, (std::vector<std::pair<std::string, int32_t>>{{"HTTP://B.example", 7}, {"http://a.example", 1}}));
}

TEST_F(ProfileStoreTest, PageGivenNamesAreOnlyData) {
  CProfileStore store(Path());
  // The quote would end a string literal if the name were pasted into the SQL text, and the table
  // named is the store's real one. Bound as a parameter, it is a name like others.
  const std::string hostile = "x'); DROP TABLE profile_value; --";
  store.WriteString("Default", hostile, "still here");
  store.WriteString("Default", "../../etc/passwd", "just a name");
  EXPECT_EQ(store.GetString("Default", hostile, ""), "still here");
  EXPECT_EQ(store.GetString("Default", "../../etc/passwd", ""), "just a name");
}

// Counts the warnings logged while it lives.
class CWarningCounter {
 public:
  CWarningCounter() {
    // Takes over warnings logged without a domain; those of another log domain are not counted.
    // The lambda captures nothing, as it must convert to a C function pointer, and so gets the
    // object as its user data.
    m_handler = g_log_set_handler(
        nullptr, G_LOG_LEVEL_WARNING,
        [](const char*, GLogLevelFlags, const char*, gpointer self) { ++static_cast<CWarningCounter*>(self)->m_count; },
        this);
  }
  // Without this the handler would go on writing to a destroyed counter.
  ~CWarningCounter() { g_log_remove_handler(nullptr, m_handler); }
  int Count() const { return m_count; }

 private:
  guint m_handler = 0;
  std::atomic<int> m_count = 0;  // Also counted on the store's own threads.
};

TEST_F(ProfileStoreTest, AStoreThatCannotBeOpenedSaysSoAndIsTriedAgainAtTheNextCall) {
  // A file stands where the store's folder should be.
  const std::string folder = m_dir / "profile";
  WriteFile(folder, "x");
  CProfileStore store(folder + "/profile.sqlite");
  CWarningCounter warnings;
  std::string reason;
  EXPECT_FALSE(store.WriteInt("Default", "n", 3, &reason));
  EXPECT_EQ(reason, "the profile cannot be opened for writing: unable to open database file");
  EXPECT_FALSE(store.WriteString("Default", "s", "x", &reason));
  EXPECT_EQ(store.GetInt("Default", "n", 9), 9);
  EXPECT_EQ(store.GetString("Default", "s", "d"), "d");
  // Two writes and two reads have failed by now, and together they logged one warning.
  EXPECT_EQ(warnings.Count(), 1) << "one failure, logged once";

  ASSERT_EQ(g_remove(folder.c_str()), 0);
  ASSERT_EQ(g_mkdir(folder.c_str(), 0700), 0);
  // The same store object is used on purpose: the earlier failure must not be remembered once the
  // folder is there.
  EXPECT_TRUE(store.WriteInt("Default", "n", 3, &reason)) << reason;
  EXPECT_EQ(store.GetInt("Default", "n", 9), 3);
}

// Runs body in a child process and returns its pid.
template <typename Body>
pid_t Fork(Body body) {
  // The child leaves through _exit, so it neither runs on into the rest of the test nor destroys
  // its copies of the parent's objects. Locals of body are destroyed as usual when body returns. A
  // failed expectation inside the child would not reach the parent, so results go through the exit
  // status.
  const pid_t pid = fork();
  if (pid == 0) {
    body();
    _exit(0);
  }
  return pid;
}

int ExitStatus(pid_t pid) {
  int status = 0;
  waitpid(pid, &status, 0);
  // -1 stands for a child that was ended by a signal.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The database's own verdict on its file: "ok" when it is sound.
std::string IntegrityOf(const std::string& path) {
  sqlite3* db = nullptr;
  std::string verdict = "cannot open";
  if (sqlite3_open(path.c_str(), &db) == SQLITE_OK) {
    sqlite3_stmt* check = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr);
    // The text belongs to the statement, so it is copied into verdict before the statement is
    // finalized.
    verdict = sqlite3_step(check) == SQLITE_ROW ? reinterpret_cast<const char*>(sqlite3_column_text(check, 0))
                                                : sqlite3_errmsg(db);
    sqlite3_finalize(check);
  }
  // Also needed after a failed open, since SQLite usually hands out a handle even then.
  sqlite3_close(db);
  return verdict;
}

struct DeletedFiles {
  const char* name;
  // The empty suffix stands for the database file itself.
  std::vector<const char*> suffixes;  // Of the files deleted, after the database's path.
};

// The fixture is a testing::Test already, so the parameter is added through WithParamInterface
// instead of TestWithParam.
class ProfileStoreDeletedTest : public ProfileStoreTest, public testing::WithParamInterface<DeletedFiles> {};

TEST_P(ProfileStoreDeletedTest, WritesAfterTheFileIsDeletedGoToANewFileThatHoldsNothingOfTheOld) {
  CProfileStore first(Path());
  CProfileStore second(Path());
  // Enough to keep the old file's log from being copied back at once.
  for (int i = 0; i < 50; ++i) ASSERT_TRUE(first.WriteString("Default", "old" + std::to_string(i), "from before"));
  ASSERT_EQ(second.GetString("Default", "old0", ""), "from before");
  // Another process holds the old file, its log and their shared memory
  // open while the file is deleted, and writes after the others.
  int ready[2], go[2];
  // Two pipes order the processes: over ready the child says that it has read the old file, and
  // over go the parent says that the files are deleted and its own writes done.
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(go), 0);
  // The child opens a store of its own, since an SQLite connection must not be carried across a
  // fork.
  const pid_t other = Fork([&] {
    CProfileStore store(Path());
    char signal = store.GetString("Default", "old0", "") == "from before";
    if (write(ready[1], &signal, 1) != 1 || read(go[0], &signal, 1) != 1) _exit(2);
    // Exit status 0 means that the child's write succeeded and that it sees the parent's value in
    // the new file, 1 that one of these failed, and 2 above that a pipe broke.
    _exit(store.WriteInt("Default", "c", 3) && store.GetInt("Default", "a", 0) == 1 ? 0 : 1);
  });
  char opened = 0;
  // Waits until the child has the old file open. Deleting earlier would let it start on the new
  // file and test nothing.
  ASSERT_EQ(read(ready[0], &opened, 1), 1);
  ASSERT_TRUE(opened) << "the other process did not read the old file";
  // Unlinking removes the names, while open connections keep the old files alive. A store that did
  // not notice would go on writing successfully into a file that no later start can find.
  for (const char* suffix : GetParam().suffixes) ASSERT_EQ(g_unlink((Path() + suffix).c_str()), 0) << suffix;

  std::string reason;
  EXPECT_TRUE(first.WriteInt("Default", "a", 1, &reason)) << reason;
  EXPECT_TRUE(second.WriteInt("Default", "b", 2, &reason)) << reason;
  // The value of the byte does not matter; its arrival lets the child go on.
  ASSERT_EQ(write(go[1], &opened, 1), 1);
  EXPECT_EQ(ExitStatus(other), 0) << "the other process's write was lost or it did not see the new file";
  for (int fd : {ready[0], ready[1], go[0], go[1]}) close(fd);
  EXPECT_EQ(first.GetInt("Default", "b", 0), 2);
  EXPECT_EQ(second.GetInt("Default", "a", 0), 1);
  EXPECT_EQ(first.GetInt("Default", "c", 0), 3);
  // The default comes back, so neither the old file nor its log was carried over.
  EXPECT_EQ(second.GetString("Default", "old0", "gone"), "gone");

  // What a new start reads.
  CProfileStore later(Path());
  EXPECT_EQ(later.GetInt("Default", "a", 0), 1);
  EXPECT_EQ(later.GetInt("Default", "b", 0), 2);
  EXPECT_EQ(later.GetInt("Default", "c", 0), 3);
  EXPECT_EQ(later.GetString("Default", "old0", "gone"), "gone");
  EXPECT_EQ(IntegrityOf(Path()), "ok");
}

// The first case leaves the old log and shared memory under the names that a new database's own
// would take, so old content could come back through them. The second removes all three files.
INSTANTIATE_TEST_SUITE_P(Deleted, ProfileStoreDeletedTest,
                         testing::Values(DeletedFiles{"TheFile", {""}},
                                         DeletedFiles{"TheFileAndItsLog", {"", "-wal", "-shm"}}),
                         [](const testing::TestParamInfo<DeletedFiles>& info) { return info.param.name; });

TEST_F(ProfileStoreTest, WhileAFileStandsForTheFolderWritesFailAndOnceItIsGoneTheFolderIsMadeAgain) {
  const std::string folder = m_dir / "profile";
  ASSERT_EQ(g_mkdir(folder.c_str(), 0700), 0);
  const std::string path = folder + "/profile.sqlite";
  CProfileStore program(path);
  // This store does not make a missing folder, unlike the one above, and stands for a page's.
  CProfileStore page(path, CProfileStore::Folder::AsFound);
  ASSERT_TRUE(program.WriteInt("Default", "n", 1));
  ASSERT_TRUE(page.WriteInt("Default", "n", 2));
  // Results are not checked, since the log and its shared memory may be gone already; g_rmdir
  // below fails if something is left.
  for (const char* suffix : {"", "-wal", "-shm"}) g_unlink((path + suffix).c_str());
  ASSERT_EQ(g_rmdir(folder.c_str()), 0);
  WriteFile(folder, "x");

  std::string reason;
  EXPECT_FALSE(program.WriteInt("Default", "n", 3, &reason));
  EXPECT_EQ(reason, "the profile cannot be opened for writing: unable to open database file");
  EXPECT_FALSE(page.WriteInt("Default", "n", 3, &reason));
  // The default, not the 2 last written to the deleted file.
  EXPECT_EQ(program.GetInt("Default", "n", 0), 0);

  ASSERT_EQ(g_unlink(folder.c_str()), 0);
  // Tried before the program's store writes, because that write makes the folder and the page's
  // store works from then on.
  EXPECT_FALSE(page.WriteInt("Default", "n", 4, &reason)) << "a page's store leaves the folder as it finds it";
  EXPECT_FALSE(g_file_test(folder.c_str(), G_FILE_TEST_EXISTS));
  EXPECT_TRUE(program.WriteInt("Default", "n", 4, &reason)) << reason;
  EXPECT_TRUE(page.WriteInt("Default", "m", 5, &reason)) << reason;
  CProfileStore later(path);
  EXPECT_EQ(later.GetInt("Default", "n", 0), 4);
  EXPECT_EQ(later.GetInt("Default", "m", 0), 5);
}

// A store on a small disk of its own.
class ProfileStoreDiskTest : public ProfileStoreTest {
 protected:
  void SetUp() override {
    ASSERT_EQ(g_mkdir(Folder().c_str(), 0700), 0);
    // 512 KiB, small enough to be filled quickly. Where such a disk cannot be mounted, the test is
    // skipped, not failed.
    m_disk = std::make_unique<CSmallDisk>(Folder(), 512 * 1024);
    if (!m_disk->Mounted()) GTEST_SKIP() << m_disk->Error();
  }
  // Lets go of the disk after the stores of the test body are closed and while the folder it was
  // made for still exists.
  void TearDown() override { m_disk.reset(); }

  std::string Folder() const { return m_dir / "disk"; }
  std::string StorePath() const { return Folder() + "/profile.sqlite"; }

  std::unique_ptr<CSmallDisk> m_disk;
};

TEST_F(ProfileStoreDiskTest, AFullDiskRefusesWritesWithTheReasonAndTheyWorkAgainOnceThereIsRoom) {
  CProfileStore store(StorePath());
  ASSERT_TRUE(store.WriteString("Default", "before", "kept"));
  ASSERT_TRUE(m_disk->Fill());

  // Far less than the disk's 512 KiB, so the refusal comes from the filling, and the same write
  // fits once that is removed.
  const std::string big(100 * 1000, 'b');
  std::string reason;
  EXPECT_FALSE(store.WriteString("Default", "big", big, &reason));
  EXPECT_EQ(reason, "database or disk is full");
  // The refused write must leave earlier values readable and nothing of its own behind.
  EXPECT_EQ(store.GetString("Default", "before", ""), "kept");
  EXPECT_EQ(store.GetString("Default", "big", "none"), "none");

  ASSERT_TRUE(m_disk->Unfill());
  EXPECT_TRUE(store.WriteString("Default", "big", big, &reason)) << reason;
  EXPECT_EQ(store.GetString("Default", "big", ""), big);
  EXPECT_EQ(CProfileStore(StorePath()).GetString("Default", "big", ""), big) << "seen by a new connection";
}

TEST_F(ProfileStoreDiskTest, AStoreFirstOpenedOnAFullDiskOpensOnceThereIsRoom) {
  ASSERT_TRUE(m_disk->Fill());
  CProfileStore store(StorePath());
  std::string reason;
  EXPECT_FALSE(store.WriteInt("Default", "n", 1, &reason));
  // The words before the colon tell a failure to open from a failed write to an open store, which
  // gives SQLite's reason alone as in the test above.
  EXPECT_EQ(reason, "the profile cannot be opened for writing: database or disk is full");
  EXPECT_EQ(store.GetInt("Default", "n", 7), 7);

  ASSERT_TRUE(m_disk->Unfill());
  EXPECT_TRUE(store.WriteInt("Default", "n", 1, &reason)) << reason;
  EXPECT_EQ(store.GetInt("Default", "n", 7), 1);
}

TEST_F(ProfileStoreDiskTest, AReadOnlyFolderIsReadAndWritingWorksOnceItIsWritable) {
  {
    // Closed at the end of this block, so no connection from before is open when the disk turns
    // read-only.
    CProfileStore writer(StorePath());
    ASSERT_TRUE(writer.WriteInt("Default", "n", 5));
    ASSERT_TRUE(writer.WriteString("Default", "s", "kept"));
  }
  ASSERT_TRUE(m_disk->SetReadOnly(true)) << m_disk->Error();

  CProfileStore store(StorePath());
  EXPECT_EQ(store.GetInt("Default", "n", 0), 5);
  EXPECT_EQ(store.GetString("Default", "s", ""), "kept");
  std::string reason;
  EXPECT_FALSE(store.WriteInt("Default", "n", 6, &reason));
  EXPECT_EQ(reason, "the profile cannot be opened for writing: the file or its folder is read-only");
  EXPECT_FALSE(store.WriteString("Default", "t", "new", &reason));
  EXPECT_EQ(store.GetInt("Default", "n", 0), 5) << "reads go on after a refused write";

  // The store that was opened for reading has to change over to writing by itself; it is not made
  // anew.
  ASSERT_TRUE(m_disk->SetReadOnly(false)) << m_disk->Error();
  EXPECT_TRUE(store.WriteInt("Default", "n", 6, &reason)) << reason;
  EXPECT_EQ(store.GetInt("Default", "n", 0), 6);
}

TEST_F(ProfileStoreTest, ProcessesWritingAtOnceLoseNothing) {
  constexpr int kWrites = 300;
  std::vector<pid_t> writers;
  for (int writer = 0; writer < 3; ++writer) {
    writers.push_back(Fork([&, writer] {
      CProfileStore store(Path());
      // Names carry the writer's number, so the three children compete for the file but not for an
      // entry. Results are not checked here, as the parent looks up all 900 values.
      for (int i = 0; i < kWrites; ++i) store.WriteInt("Default", "w" + std::to_string(writer) + "-" + std::to_string(i), i);
    }));
  }
  for (pid_t pid : writers) EXPECT_EQ(ExitStatus(pid), 0);

  CProfileStore reader(Path());
  for (int writer = 0; writer < 3; ++writer) {
    for (int i = 0; i < kWrites; ++i) {
      // The default -1 is not among the written values 0 to 299, so a lost write cannot pass for a
      // stored one.
      ASSERT_EQ(reader.GetInt("Default", "w" + std::to_string(writer) + "-" + std::to_string(i), -1), i);
    }
  }
}

TEST_F(ProfileStoreTest, AReaderSeesAnotherProcessesWriteAtOnce) {
  CProfileStore reader(Path());
  EXPECT_EQ(reader.GetString("Default", "shared", ""), "");  // The reader's connection is open already.
  const pid_t writer = Fork([&] { CProfileStore(Path()).WriteString("Default", "shared", "from the writer"); });
  // The child has ended, so its write is committed before the reader looks again.
  ASSERT_EQ(ExitStatus(writer), 0);
  EXPECT_EQ(reader.GetString("Default", "shared", ""), "from the writer");
}

// The integer name holds in the database file itself, read as the file is,
// without the write-ahead log; nothing when the file does not hold it yet.
std::optional<int> InDatabaseFile(const std::string& path, const std::string& name) {
  sqlite3* db = nullptr;
  std::optional<int> value;
  // With immutable=1 SQLite takes the file as unchanging and looks at neither locks nor the log.
  // An ordinary connection would find the value in the log and so could not tell whether it had
  // been copied.
  if (sqlite3_open_v2(("file:" + path + "?immutable=1").c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI,
                      nullptr) == SQLITE_OK) {
    sqlite3_stmt* query = nullptr;
    // Preparing fails while the table itself is still just in the log, and value then stays empty.
    // The name is pasted into the SQL, so it must be a plain one in its folded, lower-case form.
    if (sqlite3_prepare_v2(db, ("SELECT int_value FROM profile_value WHERE name_key = '" + name + "'").c_str(), -1,
                           &query, nullptr) == SQLITE_OK &&
        sqlite3_step(query) == SQLITE_ROW) {
      value = sqlite3_column_int(query, 0);
    }
    // Does nothing when the preparing failed and query is null.
    sqlite3_finalize(query);
  }
  sqlite3_close(db);
  return value;
}

TEST_F(ProfileStoreTest, ALongRunOfWritesReachesTheDatabaseFileWhileTheStoreStaysOpen) {
  CProfileStore store(Path());
  constexpr int kWrites = 3000;
  for (int i = 1; i <= kWrites; ++i) ASSERT_TRUE(store.WriteInt("Default", "n", i));
  // Copied back from the log in the background once the writes pause,
  // without another write or a close.
  std::optional<int> copied;
  // Looks every 50 ms, up to 200 times, so a slow machine gets about 10 seconds and a quick one
  // does not wait them out.
  for (int tries = 0; tries < 200 && (copied = InDatabaseFile(Path(), "n")) != kWrites; ++tries) g_usleep(50 * 1000);
  EXPECT_EQ(copied, kWrites) << "the log was not copied back into the database file";
  EXPECT_EQ(store.GetInt("Default", "n", 0), kWrites);

  // The log does not keep the size of the burst.
  for (int i = 1; i <= 200; ++i) ASSERT_TRUE(store.WriteInt("Default", "m", i));
  GStatBuf log;
  // After an ordinary checkpoint SQLite starts the log over from its beginning but does not shrink
  // the file, so the burst's size would stay unless the log is cut.
  ASSERT_EQ(g_stat((Path() + "-wal").c_str(), &log), 0);
  EXPECT_LE(log.st_size, 2 * 1024 * 1024) << "the log was not cut back";
}

// The thread that copies the log back fails to open a database that is not
// there yet, and copies its log once it is.
TEST_F(ProfileStoreTest, TheLogIsCopiedBackOnceTheDatabaseCanBeOpenedAfterAFailedTry) {
  const std::string folder = m_dir / "later";
  const std::string path = folder + "/profile.sqlite";
  // Its folder does not exist yet, so the first request has to fail.
  CWalCheckpointer checkpointer(path);
  {
    // Lives in this block alone, so the handler is gone before the second request.
    CWarningCounter warnings;
    checkpointer.Request();
    // The request is handled on another thread, so the warning is waited for, up to about 2
    // seconds.
    for (int tries = 0; tries < 200 && warnings.Count() == 0; ++tries) g_usleep(10 * 1000);
    EXPECT_EQ(warnings.Count(), 1) << "the failed try was not logged";
  }

  // A database whose commits are all in its log, held open so that its
  // closing does not copy them back.
  ASSERT_EQ(g_mkdir(folder.c_str(), 0700), 0);
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  // With wal_autocheckpoint=0 this connection does not copy its log back by itself, so a row that
  // turns up in the file was put there by the checkpointer.
  ASSERT_EQ(sqlite3_exec(db,
                         "PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0;"
                         "CREATE TABLE t(n INTEGER); INSERT INTO t VALUES (42);",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  auto inFile = [&] {
    sqlite3* file = nullptr;
    // Stays -1 when the file cannot be opened or the table is not in it, which sets this apart
    // from an empty table's 0.
    int rows = -1;
    const std::string uri = "file:" + path + "?immutable=1";
    if (sqlite3_open_v2(uri.c_str(), &file, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) == SQLITE_OK) {
      sqlite3_exec(
          file, "SELECT count(*) FROM t",
          [](void* out, int, char** values, char**) { return *static_cast<int*>(out) = atoi(values[0]), 0; }, &rows,
          nullptr);
    }
    sqlite3_close(file);
    return rows;
  };
  // The starting point must hold, or the wait below would prove nothing: even the table's creation
  // is still just in the log.
  ASSERT_EQ(inFile(), -1) << "the table is already in the database file";

  checkpointer.Request();
  int rows = -1;
  // Up to about 5 seconds. The loop ends at 1, the one row inserted above.
  for (int tries = 0; tries < 200 && (rows = inFile()) != 1; ++tries) g_usleep(25 * 1000);
  EXPECT_EQ(rows, 1) << "the log was not copied back into the database file";
  // Closed after the check, because closing the last connection would copy the log back as well.
  sqlite3_close(db);
}

TEST_F(ProfileStoreTest, AProcessKilledWhileWritingLeavesEveryReturnedWrite) {
  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  const pid_t writer = Fork([&] {
    // With its own copy of the read end open, the child would block on a full pipe, not fail, if
    // the parent went away.
    close(pipeFds[0]);
    CProfileStore store(Path());
    for (int i = 0;; ++i) {
      // The number is stored under a name made from it, so one number sent through the pipe
      // vouches for its entry and for those before it.
      store.WriteInt("Default", "k" + std::to_string(i), i);
      // Reported only once the write has returned.
      if (write(pipeFds[1], &i, sizeof i) != sizeof i) _exit(1);
    }
  });
  // The parent's copy of the write end must go, or the reading after the kill would never meet the
  // end of the pipe.
  close(pipeFds[1]);
  int last = -1, reported = -1;
  while (last < 200 && read(pipeFds[0], &reported, sizeof reported) == sizeof reported) last = reported;
  // SIGKILL cannot be caught, so the store gets no chance to finish or close, most likely in the
  // middle of a write.
  kill(writer, SIGKILL);
  // Whatever was still in the pipe was returned too.
  while (read(pipeFds[0], &reported, sizeof reported) == sizeof reported) last = reported;
  close(pipeFds[0]);
  // Reaps the child, so that it is surely gone and its locks released before the file is opened.
  waitpid(writer, nullptr, 0);
  ASSERT_GE(last, 200);

  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(Path().c_str(), &db), SQLITE_OK);
  sqlite3_stmt* check = nullptr;
  // The file must be sound as a whole, which reading single values below would not show.
  sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr);
  ASSERT_EQ(sqlite3_step(check), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(check, 0)), "ok");
  sqlite3_finalize(check);
  sqlite3_close(db);

  CProfileStore store(Path());
  // Goes up to and including last. An entry after it may exist or not, since the child can die
  // between a write and its report, and is not checked.
  for (int i = 0; i <= last; ++i) ASSERT_EQ(store.GetInt("Default", "k" + std::to_string(i), -1), i);
}

}  // namespace
