// A page's downloads: saved only where the user chose, under a safe name,
// with a notice; cancelled, refused or abandoned, they leave no file.

#include <glib.h>
#include <glib/gstdio.h>

#include <algorithm>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "MainLoop.h"
#include "PageFixture.h"
#include "TestEnvironment.h"

namespace {

using State = CPageDownload::State;

// The mapped button reading label below root, or null.
GtkWidget* ShownButton(GtkWidget* root, const std::string& label) {
  // An unmapped widget ends the search of its whole branch, so a button in a hidden notice does
  // not count.
  if (!gtk_widget_get_mapped(root)) return nullptr;
  if (GTK_IS_BUTTON(root)) {
    const char* text = gtk_button_get_label(GTK_BUTTON(root));
    return text && label == text ? root : nullptr;
  }
  // A web view is a GTK container too, but its page's buttons are not GTK widgets, so there is
  // nothing to look for inside.
  if (!GTK_IS_CONTAINER(root) || WEBKIT_IS_WEB_VIEW(root)) return nullptr;
  GtkWidget* found = nullptr;
  // The C callback takes no captures, so the label to find and the place for the answer travel
  // through its data pointer.
  std::pair<const std::string*, GtkWidget**> search{&label, &found};
  gtk_container_forall(
      GTK_CONTAINER(root),
      [](GtkWidget* child, gpointer data) {
        auto* s = static_cast<std::pair<const std::string*, GtkWidget**>*>(data);
        // gtk_container_forall can't be stopped early: after the first match the remaining
        // children are passed over, or a later miss would overwrite the answer with null.
        if (!*s->second) *s->second = ShownButton(child, *s->first);
      },
      &search);
  return found;
}

// The names of the files in folder, sorted.
std::vector<std::string> FilesIn(const std::string& folder) {
  std::vector<std::string> names;
  if (GDir* dir = g_dir_open(folder.c_str(), 0, nullptr)) {
    // The name belongs to dir and lasts only until the next read; push_back copies it.
    while (const char* name = g_dir_read_name(dir)) {
      // Folders are left out, so a subfolder in the home folder does not upset a check for an
      // empty list.
      if (g_file_test((folder + "/" + name).c_str(), G_FILE_TEST_IS_REGULAR)) names.push_back(name);
    }
    g_dir_close(dir);
  }
  // g_dir_read_name gives no fixed order, and the tests compare whole lists.
  std::sort(names.begin(), names.end());
  return names;
}

std::string Contents(const std::string& path) {
  gchar* text = nullptr;
  gsize size = 0;
  if (!g_file_get_contents(path.c_str(), &text, &size, nullptr)) return "<none>";
  std::string contents(text, size);
  g_free(text);
  return contents;
}

class DownloadTest : public CPageFixture {
 protected:
  void SetUp() override {
    CPageFixture::SetUp();
    // The user takes the place offered, or cancels the chooser.
    m_context->SetAskSavePath([this](GtkWindow* owner, const std::string& folder, const std::string& name,
                                     SaveFileChooser::Chosen chosen) {
      m_offered.push_back(name);
      m_offeredFolder = folder;
      m_chooserOwner = owner;
      // An answer of nullopt is the cancelled chooser; the offer is recorded before it, so a test
      // can tell that the user was asked at all.
      if (m_cancelChooser) return chosen(std::nullopt);
      chosen(folder + "/" + name);
    });
    m_server.AddPage("/page", "<title>Page</title>");
  }

  // A page that asks for path, as a link to it would.
  CBrowserDialogBase& Download(const std::string& path) {
    CBrowserDialogBase& page = AddPage();
    page.Navigate(m_server.Url("/page"));
    // EXPECT rather than ASSERT, which can't be used in a function that returns a value.
    EXPECT_TRUE(WaitFor(page, "title:Page"));
    RunScript(page.GetWebView(), "location.href = '" + path + "'; 0");
    return page;
  }

  // A download whose first part comes (enough for the engine to look at
  // it) and whose rest never does: it is under way until it is cancelled.
  void AddStalledDownload() {
    m_server.AddPage("/slow", std::string(4096, 'x'), "application/octet-stream",
                     {{"Content-Disposition", "attachment; filename=big.bin"}});
    m_server.SetStalled("/slow", true);
  }

  // The folder downloads are offered in: the home folder, as the test's
  // desktop names no Download folder.
  std::string Folder() const { return TestEnvironment::Home(); }

  // One entry for each time the chooser was asked for, so comparing the whole list also checks
  // that it was asked once.
  std::vector<std::string> m_offered;
  std::string m_offeredFolder;
  GtkWindow* m_chooserOwner = nullptr;
  bool m_cancelChooser = false;
};

struct NameCase {
  const char* name;
  std::string disposition;
  std::string saved;
  friend void PrintTo(const NameCase& c, std::ostream* os) { *os << c.name; }
};

class DownloadNameTest : public DownloadTest, public testing::WithParamInterface<NameCase> {};

TEST_P(DownloadNameTest, IsSavedUnderASafeNameInTheFolderOffered) {
  m_server.AddPage("/file", "saved contents", "application/octet-stream",
                   {{"Content-Disposition", GetParam().disposition}});
  ShowAndFocus();
  CBrowserDialogBase& page = Download("/file");
  // The list can still be empty while the download has not begun, so that is checked before
  // All()[0] is read.
  ASSERT_TRUE(RunUntil([&] {
    return !page.Downloads()->All().empty() && page.Downloads()->All()[0]->GetState() == State::Finished;
  })) << "the download never finished";
  EXPECT_EQ(m_offeredFolder, Folder());
  EXPECT_EQ(m_offered, std::vector<std::string>{GetParam().saved});
  EXPECT_EQ(m_chooserOwner, GTK_WINDOW(m_window.get())) << "the chooser belongs to the page's window";
  // The whole list is compared, so a part file left beside the finished one fails this too.
  EXPECT_EQ(FilesIn(Folder()), std::vector<std::string>{GetParam().saved});
  EXPECT_EQ(Contents(Folder() + "/" + GetParam().saved), "saved contents");
  // Nothing is opened: the notice offers the folder.
  EXPECT_NE(ShownButton(page.GetWidget(), "打开文件夹"), nullptr);
  EXPECT_EQ(ShownButton(page.GetWidget(), "取消"), nullptr);
  EXPECT_EQ(TestEnvironment::OpenedUris(), "");

  // 打开文件夹 hands the folder, never the file, to the desktop.
  gtk_button_clicked(GTK_BUTTON(ShownButton(page.GetWidget(), "打开文件夹")));
  EXPECT_TRUE(RunUntil([] { return !TestEnvironment::OpenedUris().empty(); })) << "the folder was not opened";
  EXPECT_EQ(TestEnvironment::OpenedUris(), Folder() + "\n");

  gtk_button_clicked(GTK_BUTTON(ShownButton(page.GetWidget(), "关闭")));
  EXPECT_TRUE(RunUntil([&] { return page.Downloads()->All().empty(); })) << "the notice stays after 关闭";
  EXPECT_EQ(FilesIn(Folder()), std::vector<std::string>{GetParam().saved}) << "closing the notice keeps the file";
}

// ParentFolders keeps only the last part of the path. ControlCharacters decodes to 0x01, evil, a
// line feed, U+202E (which turns the reading direction) and .txt; the three special characters
// become an underscore each, giving _evil__.txt. In the last case a second dot stands behind a
// line feed, and neither may remain at the start: profile.
INSTANTIATE_TEST_SUITE_P(
    Names, DownloadNameTest,
    testing::Values(NameCase{"AsTheServerNamesIt", "attachment; filename=\"save.dat\"", "save.dat"},
                    NameCase{"ParentFolders", "attachment; filename=\"../../x\"", "x"},
                    NameCase{"HiddenFile", "attachment; filename=\".bashrc\"", "bashrc"},
                    NameCase{"ControlCharacters", "attachment; filename*=UTF-8''%01evil%0A%E2%80%AE.txt", "_evil__.txt"},
                    NameCase{"ControlCharactersAndADot", "attachment; filename*=UTF-8''.%0A.profile", "profile"}),
    [](const testing::TestParamInfo<NameCase>& info) { return info.param.name; });

TEST_F(DownloadTest, ANameThatIsTakenIsNumberedAndTheFileThereIsKept) {
  ASSERT_TRUE(g_file_set_contents((Folder() + "/save.dat").c_str(), "older", -1, nullptr));
  m_server.AddPage("/file", "newer", "application/octet-stream",
                   {{"Content-Disposition", "attachment; filename=save.dat"}});
  CBrowserDialogBase& page = Download("/file");
  ASSERT_TRUE(RunUntil([&] {
    return !page.Downloads()->All().empty() && page.Downloads()->All()[0]->GetState() == State::Finished;
  }));
  // The number is already in the name offered: save.dat is taken, so the chooser is given save
  // (1).dat.
  EXPECT_EQ(m_offered, std::vector<std::string>{"save (1).dat"});
  EXPECT_EQ(Contents(Folder() + "/save.dat"), "older");
  EXPECT_EQ(Contents(Folder() + "/save (1).dat"), "newer");
}

TEST_F(DownloadTest, ACancelledDownloadLeavesNoFile) {
  AddStalledDownload();
  ShowAndFocus();
  CBrowserDialogBase& page = Download("/slow");
  // The server sends 4096 bytes and then holds back, so the file on disk shows a download caught
  // midway, and the cancelling has something to remove.
  ASSERT_TRUE(RunUntil([&] { return g_file_test((Folder() + "/big.bin").c_str(), G_FILE_TEST_EXISTS); }))
      << "the download never started writing";
  ASSERT_EQ(page.Downloads()->All().size(), 1u);
  EXPECT_EQ(page.Downloads()->All()[0]->GetState(), State::Downloading);
  GtkWidget* cancel = ShownButton(page.GetWidget(), "取消");
  ASSERT_NE(cancel, nullptr) << "no cancel button on the notice";
  gtk_button_clicked(GTK_BUTTON(cancel));
  EXPECT_TRUE(RunUntil([&] { return page.Downloads()->All().empty(); })) << "the notice stays after cancelling";
  // The notice may go before the engine has wound up the download, so a file written or left late
  // gets time to show.
  RunFor(500);
  EXPECT_EQ(FilesIn(Folder()), std::vector<std::string>{});
}

TEST_F(DownloadTest, ADownloadCutOffByItsServerLeavesNoFileAndSaysSo) {
  AddStalledDownload();
  ShowAndFocus();
  CBrowserDialogBase& page = Download("/slow");
  ASSERT_TRUE(RunUntil([&] { return g_file_test((Folder() + "/big.bin").c_str(), G_FILE_TEST_EXISTS); }));
  // Ends the stalled answer from the server's side, so the failure is not the user's doing; unlike
  // a cancelled download, its notice stays until 关闭 is clicked.
  m_server.CutStalled();
  ASSERT_TRUE(RunUntil([&] { return page.Downloads()->All()[0]->GetState() == State::Failed; }))
      << "the download did not fail with its server";
  EXPECT_EQ(FilesIn(Folder()), std::vector<std::string>{});
  EXPECT_EQ(ShownButton(page.GetWidget(), "取消"), nullptr);
  EXPECT_EQ(ShownButton(page.GetWidget(), "打开文件夹"), nullptr);
  ASSERT_NE(ShownButton(page.GetWidget(), "关闭"), nullptr);
  gtk_button_clicked(GTK_BUTTON(ShownButton(page.GetWidget(), "关闭")));
  EXPECT_TRUE(RunUntil([&] { return page.Downloads()->All().empty(); }));
}

TEST_F(DownloadTest, APageClosedDuringItsDownloadLeavesNoFile) {
  AddStalledDownload();
  Download("/slow");
  ASSERT_TRUE(RunUntil([&] { return g_file_test((Folder() + "/big.bin").c_str(), G_FILE_TEST_EXISTS); }));
  // Closes the page with its download still running; the reference Download returned would dangle
  // from here on, so it isn't kept above.
  m_pages.clear();
  RunFor(500);
  EXPECT_EQ(FilesIn(Folder()), std::vector<std::string>{});
}

TEST_F(DownloadTest, NothingIsWrittenWhenTheChooserIsCancelled) {
  // Set before the download starts, as the chooser's callback reads it when it is asked.
  m_cancelChooser = true;
  m_server.AddPage("/file", "planted", "application/octet-stream",
                   {{"Content-Disposition", "attachment; filename=planted.sh"}});
  CBrowserDialogBase& page = Download("/file");
  // An empty list of downloads proves nothing before the user has been asked, so the wait for the
  // offer comes first.
  ASSERT_TRUE(RunUntil([&] { return !m_offered.empty(); })) << "the user was never asked";
  EXPECT_TRUE(RunUntil([&] { return page.Downloads()->All().empty(); }));
  RunFor(500);
  EXPECT_EQ(FilesIn(Folder()), std::vector<std::string>{});
  EXPECT_EQ(ShownButton(page.GetWidget(), "取消"), nullptr) << "a notice for a download never made";
  // The page stays as it was.
  EXPECT_EQ(page.ShownNotice(), CBrowserDialogBase::Notice::None);
  // The title from the first load is still the last event, so the cancelled download reported
  // nothing further to the host.
  EXPECT_EQ(m_host.EventsOf(&page).back(), "title:Page");
}

}  // namespace
