// The program's message boxes on the test display, under its window manager.

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <functional>
#include <optional>
#include <ostream>
#include <vector>

#include "MainLoop.h"
#include "MessageBox.h"
#include "MessageBoxAnswerer.h"
#include "OwnedWidget.h"
#include "PageFixture.h"

// Last: the X11 headers define words the program uses.
#include <gdk/gdkx.h>
#undef None

namespace {

using MessageBox::Answer;
using MessageBox::Buttons;
using MessageBox::Icon;

struct BoxCase {
  const char* name;
  Buttons buttons;
  Icon icon;
  GtkResponseType response;
  const char* iconName;
  GtkMessageType type;
  std::vector<std::string> labels;
  Answer answer;
  friend void PrintTo(const BoxCase& c, std::ostream* os) { *os << c.name; }
};

// An owner window on the screen for the boxes.
class CBoxOwnerFixture : public testing::Test {
 protected:
  void SetUp() override {
    m_owner = COwnedWidget(gtk_window_new(GTK_WINDOW_TOPLEVEL));
    gtk_window_set_default_size(GTK_WINDOW(m_owner.get()), 400, 300);
    gtk_widget_show(m_owner.get());
  }

  // Runs look on the box once it is on the screen, every 20 ms until look
  // returns true; look answers the box itself.
  static void WhenShown(std::function<bool(GtkWidget* box)>* look) {
    g_timeout_add(20, [](gpointer data) {
      auto* look = static_cast<std::function<bool(GtkWidget*)>*>(data);
      GList* toplevels = gtk_window_list_toplevels();
      bool done = false;
      for (GList* l = toplevels; l && !done; l = l->next) {
        if (GTK_IS_MESSAGE_DIALOG(l->data) && gtk_widget_get_mapped(GTK_WIDGET(l->data))) done = (*look)(GTK_WIDGET(l->data));
      }
      g_list_free(toplevels);
      return done ? G_SOURCE_REMOVE : G_SOURCE_CONTINUE;
    }, look);
  }

  static std::string XProp(GtkWidget* box, const char* property) {
    const std::string id = std::to_string(gdk_x11_window_get_xid(gtk_widget_get_window(box)));
    gchar* out = nullptr;
    const char* argv[] = {"xprop", "-id", id.c_str(), property, nullptr};
    g_spawn_sync(nullptr, const_cast<char**>(argv), nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr, &out, nullptr,
                 nullptr, nullptr);
    std::string text = out ? out : "";
    g_free(out);
    return text;
  }

  GtkWindow* Owner() const { return GTK_WINDOW(m_owner.get()); }

  // Asks, and runs the main loop until the answer has come.
  Answer AskAndWait(const std::string& text, Buttons buttons, Icon icon) {
    std::optional<Answer> answer;
    CModalDialog box = MessageBox::Ask(Owner(), text, buttons, icon, [&](Answer a) { answer = a; });
    EXPECT_TRUE(RunUntil([&] { return answer.has_value(); }));
    EXPECT_FALSE(box.IsUp()) << "answered, the box goes";
    return answer.value_or(Answer::Closed);
  }
  std::optional<std::string> PromptAndWait(const std::string& text, const std::string& initial) {
    bool answered = false;
    std::optional<std::string> entered;
    CModalDialog box = MessageBox::Prompt(Owner(), text, initial, [&](std::optional<std::string> e) {
      answered = true;
      entered = std::move(e);
    });
    EXPECT_TRUE(RunUntil([&] { return answered; }));
    return entered;
  }

  COwnedWidget m_owner;
};

class MessageBoxTest : public CBoxOwnerFixture, public testing::WithParamInterface<BoxCase> {};

TEST_P(MessageBoxTest, ShowsItsCaptionIconAndButtonsAndReportsTheAnswer) {
  const BoxCase& c = GetParam();
  CMessageBoxAnswerer answerer({c.response});
  EXPECT_EQ(AskAndWait("文字", c.buttons, c.icon), c.answer);
  ASSERT_EQ(answerer.Boxes().size(), 1u);
  const CMessageBoxAnswerer::Seen& box = answerer.Boxes()[0];
  EXPECT_EQ(box.text, "文字");
  EXPECT_EQ(box.caption, "Orvane");
  EXPECT_EQ(box.icon, c.iconName);
  EXPECT_EQ(box.type, c.type);
  EXPECT_EQ(box.buttons, c.labels);
  EXPECT_EQ(box.defaultButton, c.labels.front());
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, MessageBoxTest,
    testing::Values(
        BoxCase{"Error", Buttons::Ok, Icon::Error, GTK_RESPONSE_OK, "dialog-error", GTK_MESSAGE_ERROR, {"确定"},
                Answer::Ok},
        BoxCase{"Warning", Buttons::Ok, Icon::Warning, GTK_RESPONSE_OK, "dialog-warning", GTK_MESSAGE_WARNING,
                {"确定"}, Answer::Ok},
        // Without an icon asked for, an OK box shows the exclamation mark...
        BoxCase{"PlainOk", Buttons::Ok, Icon::None, GTK_RESPONSE_OK, "dialog-warning", GTK_MESSAGE_WARNING, {"确定"},
                Answer::Ok},
        // ... and a Yes/No box the question mark.
        BoxCase{"PlainYesNo", Buttons::YesNo, Icon::None, GTK_RESPONSE_NO, "dialog-question", GTK_MESSAGE_QUESTION,
                {"是", "否"}, Answer::No},
        BoxCase{"Yes", Buttons::YesNo, Icon::Question, GTK_RESPONSE_YES, "dialog-question", GTK_MESSAGE_QUESTION,
                {"是", "否"}, Answer::Yes},
        BoxCase{"Cancel", Buttons::OkCancel, Icon::Question, GTK_RESPONSE_CANCEL, "dialog-question",
                GTK_MESSAGE_QUESTION, {"确定", "取消"}, Answer::Cancel},
        BoxCase{"ClosedUnanswered", Buttons::YesNo, Icon::Question, GTK_RESPONSE_DELETE_EVENT, "dialog-question",
                GTK_MESSAGE_QUESTION, {"是", "否"}, Answer::Closed}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MessageBoxIconsTest, TheThemeDrawsAllThreePictures) {
  for (const char* name : {"dialog-error", "dialog-warning", "dialog-question"}) {
    GError* error = nullptr;
    GdkPixbuf* picture = gtk_icon_theme_load_icon(gtk_icon_theme_get_default(), name, 48, GtkIconLookupFlags(0), &error);
    ASSERT_NE(picture, nullptr) << name << ": " << error->message;
    EXPECT_GE(gdk_pixbuf_get_width(picture), 32) << name;
    g_object_unref(picture);
  }
}

class MessageBoxWindowTest : public CBoxOwnerFixture {};

TEST_F(MessageBoxWindowTest, ADialogThatAsksForOnlyMovingAndClosingAndEnterTakesTheDefault) {
  std::string actions, hints, type;
  bool resizable = true;
  std::function<bool(GtkWidget*)> look = [&](GtkWidget* box) {
    actions = XProp(box, "_NET_WM_ALLOWED_ACTIONS");
    if (actions.find("_NET_WM_ACTION_CLOSE") == std::string::npos) return false;  // Not managed yet.
    hints = XProp(box, "_MOTIF_WM_HINTS");
    type = XProp(box, "_NET_WM_WINDOW_TYPE");
    resizable = gtk_window_get_resizable(GTK_WINDOW(box));
    // A hand on the keyboard: Enter, to the box that has the focus.
    gtk_window_present(GTK_WINDOW(box));
    XdoTool({"key", "--clearmodifiers", "Return"});
    return true;
  };
  WhenShown(&look);
  EXPECT_EQ(AskAndWait("您是否确定退出当前页吗？", Buttons::YesNo, Icon::None), Answer::Yes);

  // It asks the window manager for moving and closing only (functions
  // 0x24), and for a border, a title and a window menu without minimise and
  // maximise buttons (decorations 0x1a) ...
  EXPECT_NE(hints.find("= 0x3, 0x24, 0x1a,"), std::string::npos) << hints;
  EXPECT_NE(type.find("_NET_WM_WINDOW_TYPE_DIALOG"), std::string::npos) << type;
  EXPECT_FALSE(resizable);
  // ... and the window manager offers neither maximising nor resizing. (The
  // test's window manager keeps minimising: it lets no application take
  // that away.)
  EXPECT_NE(actions.find("_NET_WM_ACTION_MOVE"), std::string::npos) << actions;
  for (const char* refused : {"_NET_WM_ACTION_MAXIMIZE_HORZ", "_NET_WM_ACTION_MAXIMIZE_VERT", "_NET_WM_ACTION_RESIZE"}) {
    EXPECT_EQ(actions.find(refused), std::string::npos) << refused << " in " << actions;
  }
}

TEST_F(MessageBoxWindowTest, APromptGivesWhatWasTypedOrNothingWhenCancelled) {
  {
    CMessageBoxAnswerer answerer({GTK_RESPONSE_OK}, "新名字");
    EXPECT_EQ(PromptAndWait("名字：", "旧名字"), std::optional<std::string>("新名字"));
    ASSERT_EQ(answerer.Boxes().size(), 1u);
    EXPECT_EQ(answerer.Boxes()[0].entry, "旧名字");
    EXPECT_EQ(answerer.Boxes()[0].caption, "Orvane");
    EXPECT_EQ(answerer.Boxes()[0].buttons, (std::vector<std::string>{"确定", "取消"}));
  }
  {
    CMessageBoxAnswerer answerer({GTK_RESPONSE_OK});
    EXPECT_EQ(PromptAndWait("名字：", "旧名字"), std::optional<std::string>("旧名字"));
  }
  {
    CMessageBoxAnswerer answerer({GTK_RESPONSE_CANCEL}, "不要");
    EXPECT_EQ(PromptAndWait("名字：", ""), std::nullopt);
  }
}

// A box asked for while its owner is hidden (the boss key hides the whole
// program) stays off the screen until the owner is shown again, and is
// answered then.
TEST_F(MessageBoxWindowTest, ABoxForAHiddenOwnerComesUpOnlyWithTheOwner) {
  gtk_widget_hide(m_owner.get());
  GtkWidget* owner = m_owner.get();
  bool mappedWhileHidden = false;
  const gint64 showAt = g_get_monotonic_time() + 800 * 1000;
  // While the owner is hidden, watch for the box; then show the owner.
  struct Watch {
    GtkWidget* owner;
    gint64 showAt;
    bool* mappedWhileHidden;
  } state{owner, showAt, &mappedWhileHidden};
  g_timeout_add(20, [](gpointer data) -> gboolean {
    auto* w = static_cast<Watch*>(data);
    GList* toplevels = gtk_window_list_toplevels();
    for (GList* l = toplevels; l; l = l->next) {
      if (GTK_IS_MESSAGE_DIALOG(l->data) && gtk_widget_get_mapped(GTK_WIDGET(l->data))) *w->mappedWhileHidden = true;
    }
    g_list_free(toplevels);
    if (g_get_monotonic_time() < w->showAt) return G_SOURCE_CONTINUE;
    gtk_widget_show(w->owner);
    return G_SOURCE_REMOVE;
  }, &state);
  bool shownWithOwner = false;
  std::function<bool(GtkWidget*)> answer = [&](GtkWidget* box) {
    shownWithOwner = gtk_widget_get_visible(owner);
    gtk_dialog_response(GTK_DIALOG(box), GTK_RESPONSE_YES);
    return true;
  };
  WhenShown(&answer);
  EXPECT_EQ(AskAndWait("还没有登录呢!", Buttons::YesNo, Icon::None), Answer::Yes);
  EXPECT_FALSE(mappedWhileHidden) << "the box came up while its owner was hidden";
  EXPECT_TRUE(shownWithOwner);
}

// Nothing waits for a box: the call returns at once, the owner takes no
// input while the box is up, and the answer comes through the callback.
TEST_F(MessageBoxWindowTest, ABoxBlocksItsOwnerButNotTheCaller) {
  std::vector<Answer> answers;
  CModalDialog box =
      MessageBox::Ask(Owner(), "文字", Buttons::OkCancel, Icon::None, [&](Answer a) { answers.push_back(a); });
  ASSERT_TRUE(box.IsUp());
  EXPECT_TRUE(gtk_window_get_modal(GTK_WINDOW(box.Widget())));
  EXPECT_EQ(gtk_window_get_transient_for(GTK_WINDOW(box.Widget())), Owner());
  ASSERT_TRUE(RunUntil([&] { return gtk_widget_get_mapped(box.Widget()); }));
  // The owner's input goes to the box meanwhile.
  EXPECT_EQ(gtk_grab_get_current(), box.Widget());
  EXPECT_TRUE(answers.empty());
  gtk_dialog_response(GTK_DIALOG(box.Widget()), GTK_RESPONSE_CANCEL);
  EXPECT_EQ(answers, std::vector<Answer>{Answer::Cancel});
  EXPECT_FALSE(box.IsUp());
  EXPECT_EQ(gtk_grab_get_current(), nullptr);
}

struct GoneCase {
  const char* name;
  // How the box goes without being answered.
  std::function<void(CModalDialog& box, COwnedWidget& owner)> takeDown;
  std::vector<Answer> heard;
  friend void PrintTo(const GoneCase& c, std::ostream* os) { *os << c.name; }
};

class MessageBoxGoneTest : public CBoxOwnerFixture, public testing::WithParamInterface<GoneCase> {};

TEST_P(MessageBoxGoneTest, AnUnansweredBoxAnswersClosedUnlessItsHolderTookItDown) {
  std::vector<Answer> answers;
  CModalDialog box = MessageBox::Ask(Owner(), "文字", Buttons::YesNo, Icon::None, [&](Answer a) { answers.push_back(a); });
  GetParam().takeDown(box, m_owner);
  EXPECT_FALSE(box.IsUp());
  EXPECT_EQ(answers, GetParam().heard);
  // Nothing of the box is left.
  GList* toplevels = gtk_window_list_toplevels();
  for (GList* l = toplevels; l; l = l->next) EXPECT_FALSE(GTK_IS_MESSAGE_DIALOG(l->data));
  g_list_free(toplevels);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, MessageBoxGoneTest,
    testing::Values(
        GoneCase{"TheHandleCloses", [](CModalDialog& box, COwnedWidget&) { box.Close(); }, {}},
        GoneCase{"TheHandleGoes", [](CModalDialog& box, COwnedWidget&) { CModalDialog gone = std::move(box); }, {}},
        GoneCase{"TheOwnerGoes", [](CModalDialog&, COwnedWidget& owner) { owner.Reset(); }, {Answer::Closed}},
        GoneCase{"TheProgramEnds",
                 [](CModalDialog&, COwnedWidget& owner) {
                   CModalDialog::DestroyAllOver(GTK_WINDOW(owner.get()));
                 },
                 {Answer::Closed}},
        GoneCase{"TheWindowManagerClosesIt",
                 [](CModalDialog& box, COwnedWidget&) {
                   GdkEvent* event = gdk_event_new(GDK_DELETE);
                   event->any.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(box.Widget())));
                   gtk_main_do_event(event);
                   gdk_event_free(event);
                 },
                 {Answer::Closed}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
