// The tray icon on the test session's bus and display: a status notifier
// item while a watcher of the test's own is on the bus, an icon in the
// session's XEmbed tray while none is, moving between the two.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "GLibPtr.h"
#include "GObjectRef.h"
#include "MainLoop.h"
#include "StatusNotifierWatcher.h"
#include "TrayIcon.h"

namespace {

constexpr const char* kItemInterface = "org.kde.StatusNotifierItem";
constexpr const char* kMenuInterface = "com.canonical.dbusmenu";

// These ids are what the owner gets back when an entry is chosen. On the bus the entries are
// numbered by position instead, from 1, with 0 for the menu itself.
const std::vector<CTrayMenuEntry> kMenu{{32795, "关闭"}, {32798, "恢复"}, {32799, "最大化"}};

// A picture of width x height from its pixels, row after row, 3 or 4 bytes
// each; rows are padded as GdkPixbuf pads them.
CGObjectRef<GdkPixbuf> Picture(int width, int height, bool alpha, const std::vector<guint8>& pixels) {
  GdkPixbuf* picture = gdk_pixbuf_new(GDK_COLORSPACE_RGB, alpha, 8, width, height);
  const int channels = alpha ? 4 : 3;
  for (int y = 0; y < height; ++y) {
    // The source rows are packed, while the picture's rows begin a rowstride apart. At width 1
    // without alpha a row has 3 bytes but takes 4, so the second row is copied from byte 3 to byte
    // 4.
    std::copy_n(pixels.begin() + y * width * channels, width * channels,
                gdk_pixbuf_get_pixels(picture) + y * gdk_pixbuf_get_rowstride(picture));
  }
  // Hands over the reference that gdk_pixbuf_new gave, so nothing needs to be released here.
  return CGObjectRef<GdkPixbuf>::Adopt(picture);
}

// FALSE leaves out the type annotations, which keeps the expected texts short. A null value, as
// after a failed call, prints as "(null)" and shows up as a plain mismatch.
std::string Printed(GVariant* value) { return value ? TakeGString(g_variant_print(value, FALSE)) : "(null)"; }

// The '&' in the type borrows the text from the variant, and the return copies it, so the result
// may outlive the properties. A null dictionary, a missing name and a value of another type all
// give "(none)".
std::string StringProperty(GVariant* properties, const char* name, const char* type = "&s") {
  const char* value = nullptr;
  return properties && g_variant_lookup(properties, name, type, &value) ? value : "(none)";
}

// The object path of an item's menu.
std::string MenuPath(GVariant* itemProperties) { return StringProperty(itemProperties, "Menu", "&o"); }

// Supplies a watcher and an icon on demand, as some tests need the icon to exist before any
// watcher does. Whatever the icon reports is gathered in m_activations and m_chosen.
class TrayIconTest : public testing::Test {
 protected:
  static std::unique_ptr<CStatusNotifierWatcher> StartWatcher() {
    const char* bus = g_getenv("DBUS_SESSION_BUS_ADDRESS");
    auto watcher = std::make_unique<CStatusNotifierWatcher>(bus ? bus : "");
    // Returning before the name is granted would let an icon look for a watcher that is not on the
    // bus yet.
    EXPECT_TRUE(RunUntil([&] { return watcher->Owned(); })) << "the watcher's name was not granted";
    return watcher;
  }

  // The callbacks hold a pointer to the fixture, so an icon must not outlive the test that made
  // it.
  std::unique_ptr<CTrayIcon> NewIcon(GdkPixbuf* picture, std::vector<CTrayMenuEntry> menu = kMenu) {
    return std::make_unique<CTrayIcon>(
        picture, "Orvane", std::move(menu), [this] { ++m_activations; }, [this](int id) { m_chosen.push_back(id); });
  }

  int m_activations = 0;
  // The ids in the order in which they were chosen, so a test can check the sequence as well as
  // the values.
  std::vector<int> m_chosen;
};

// An icon that has registered with a watcher.
class RegisteredTrayIconTest : public TrayIconTest {
 protected:
  // The watcher comes first, so the icon finds it at its start. m_item then holds the name under
  // which the item registered, which the calls below are sent to.
  void SetUp() override {
    m_watcher = StartWatcher();
    m_icon = NewIcon(m_picture.get());
    ASSERT_TRUE(RunUntil([&] { return m_watcher->Items().size() == 1; })) << "the item did not register";
    m_item = m_watcher->Items()[0];
  }

  CGVariantPtr CallItem(const char* method, GVariant* parameters, std::string* error = nullptr) {
    return m_watcher->Call(m_item, "/StatusNotifierItem", kItemInterface, method, parameters, error);
  }
  CGVariantPtr CallMenu(const char* method, GVariant* parameters, std::string* error = nullptr) {
    return m_watcher->Call(m_item, MenuObject(), kMenuInterface, method, parameters, error);
  }
  // The menu's path is read from the item's properties at each call, as a real host finds it, and
  // not assumed.
  std::string MenuObject() {
    CGVariantPtr properties = m_watcher->Properties(m_item, "/StatusNotifierItem", kItemInterface);
    return MenuPath(properties.get());
  }

  // Four different bytes, so that any change in their order shows in the test of the icon.
  CGObjectRef<GdkPixbuf> m_picture = Picture(1, 1, true, {0x10, 0x20, 0x30, 0x40});
  std::unique_ptr<CStatusNotifierWatcher> m_watcher;
  // Declared after the watcher and the picture, so it is destroyed before them and can still sign
  // off while the watcher is there.
  std::unique_ptr<CTrayIcon> m_icon;
  std::string m_item;
};

TEST_F(RegisteredTrayIconTest, TheItemShowsItsTitleIconAndMenu) {
  EXPECT_EQ(m_item, m_icon->StatusNotifierName());
  EXPECT_TRUE(g_str_has_prefix(m_item.c_str(), "org.kde.StatusNotifierItem-")) << m_item;

  CGVariantPtr properties = m_watcher->Properties(m_item, "/StatusNotifierItem", kItemInterface);
  ASSERT_TRUE(properties);
  EXPECT_EQ(StringProperty(properties.get(), "Title"), "Orvane");
  EXPECT_EQ(StringProperty(properties.get(), "Status"), "Active");
  EXPECT_EQ(StringProperty(properties.get(), "Category"), "ApplicationStatus");
  CGVariantPtr tooltip(g_variant_lookup_value(properties.get(), "ToolTip", G_VARIANT_TYPE("(sa(iiay)ss)")));
  // Icon name, pictures, title and text in that order: only the title is filled.
  EXPECT_EQ(Printed(tooltip.get()), "('', [], 'Orvane', '')");
  CGVariantPtr pixmaps(g_variant_lookup_value(properties.get(), "IconPixmap", G_VARIANT_TYPE("a(iiay)")));
  // The pixel went in as R, G, B, A = 10 20 30 40 and comes out with the alpha first: 40 10 20 30.
  EXPECT_EQ(Printed(pixmaps.get()), "[(1, 1, [0x40, 0x10, 0x20, 0x30])]");
  // Starts as TRUE, so a lookup that leaves it untouched cannot pass for the right answer.
  gboolean itemIsMenu = TRUE;
  EXPECT_TRUE(g_variant_lookup(properties.get(), "ItemIsMenu", "b", &itemIsMenu));
  EXPECT_FALSE(itemIsMenu) << "a left click must activate, not open the menu";

  // Asks from the root, 0, down to any depth, -1, and for every property through the empty list of
  // names.
  CGVariantPtr layout = CallMenu("GetLayout", g_variant_new("(ii@as)", 0, -1, g_variant_new_strv(nullptr, 0)));
  EXPECT_EQ(Printed(layout.get()),
            "(1, (0, {'children-display': <'submenu'>}, [<(1, {'label': <'关闭'>}, @av [])>, "
            "<(2, {'label': <'恢复'>}, @av [])>, <(3, {'label': <'最大化'>}, @av [])>]))");
  // One item alone, and the menu without its children.
  layout = CallMenu("GetLayout", g_variant_new("(ii@as)", 2, -1, g_variant_new_strv(nullptr, 0)));
  EXPECT_EQ(Printed(layout.get()), "(1, (2, {'label': <'恢复'>}, []))");
  // With a depth of 0 the root still says that it has a submenu, but its list of children is
  // empty.
  layout = CallMenu("GetLayout", g_variant_new("(ii@as)", 0, 0, g_variant_new_strv(nullptr, 0)));
  EXPECT_EQ(Printed(layout.get()), "(1, (0, {'children-display': <'submenu'>}, []))");
  const char* const labelOnly[] = {"label", nullptr};
  // The answer keeps the order asked for, 3 before 1, and simply leaves out 8, which does not
  // exist.
  CGVariantPtr group = CallMenu("GetGroupProperties", g_variant_new("(@ai^as)", g_variant_new_parsed("[3, 1, 8]"),
                                                                    labelOnly));
  EXPECT_EQ(Printed(group.get()), "([(3, {'label': <'最大化'>}), (1, {'label': <'关闭'>})],)");
  std::string error;
  // Unlike a group request, a layout for an unknown entry is an error: with three entries, 4 is
  // the first number past the end.
  EXPECT_FALSE(CallMenu("GetLayout", g_variant_new("(ii@as)", 4, -1, g_variant_new_strv(nullptr, 0)), &error));
  EXPECT_NE(error.find("No menu item 4"), std::string::npos) << error;

  // The watcher's host shows it: no icon goes into the XEmbed tray.
  RunFor(500);
  // Checked only after the loop has run for a while, so a late move into the tray would be seen.
  EXPECT_FALSE(m_icon->Embedded());
}

TEST_F(RegisteredTrayIconTest, ActivateAndMenuClicksReachTheCallbacks) {
  CallItem("Activate", g_variant_new("(ii)", 100, 200));
  // Checked without a wait: the callback has to have run by the time the call returns.
  EXPECT_EQ(m_activations, 1);
  EXPECT_EQ(m_chosen, std::vector<int>{});

  // The host shows the menu itself, and other clicks do nothing.
  CallItem("ContextMenu", g_variant_new("(ii)", 100, 200));
  CallItem("SecondaryActivate", g_variant_new("(ii)", 100, 200));
  CallItem("Scroll", g_variant_new("(is)", 120, "vertical"));
  EXPECT_EQ(m_activations, 1);
  EXPECT_EQ(m_chosen, std::vector<int>{});

  struct CEvent {
    int item;
    const char* event;
    std::vector<int> chosen;
  };
  // Clicks on entries 1 to 3 give the ids of kMenu by position. Another event on an entry, or any
  // event on the root, chooses nothing yet is answered without an error.
  const std::vector<CEvent> events{
      {1, "clicked", {32795}},
      {2, "clicked", {32798}},
      {3, "clicked", {32799}},
      {3, "hovered", {}},
      {0, "opened", {}},
      {0, "clicked", {}},
  };
  for (const CEvent& event : events) {
    SCOPED_TRACE(std::to_string(event.item) + " " + event.event);
    // Emptied for each event, so the comparison sees only what that one caused.
    m_chosen.clear();
    std::string error;
    EXPECT_TRUE(CallMenu("Event", g_variant_new("(isvu)", event.item, event.event, g_variant_new_int32(0), 0u),
                         &error))
        << error;
    EXPECT_EQ(m_chosen, event.chosen);
  }

  m_chosen.clear();
  std::string error;
  EXPECT_FALSE(CallMenu("Event", g_variant_new("(isvu)", 4, "clicked", g_variant_new_int32(0), 0u), &error));
  EXPECT_NE(error.find("No menu item 4"), std::string::npos) << error;
  CGVariantPtr errors =
      CallMenu("EventGroup", g_variant_new_parsed("([(2, 'clicked', <0>, uint32 0), (9, 'clicked', <0>, 0), "
                                                  "(1, 'hovered', <0>, 0), (3, 'clicked', <0>, 0)],)"));
  // The one unknown entry, 9, is reported back and does not stop the rest: the clicks on 2 and 3
  // arrive in order as 32798 and 32799, and the hover over 1 adds nothing.
  EXPECT_EQ(Printed(errors.get()), "([9],)");
  EXPECT_EQ(m_chosen, (std::vector<int>{32798, 32799}));
  // Choosing from the menu never counts as an activation; the single one is still from the start
  // of the test.
  EXPECT_EQ(m_activations, 1);
}

TEST_F(TrayIconTest, AnUnderscoreInAMenuLabelShowsAsItself) {
  auto watcher = StartWatcher();
  // The null picture is deliberate: an icon without one must register all the same.
  auto icon = NewIcon(nullptr, {{7, "A_B"}});
  ASSERT_TRUE(RunUntil([&] { return watcher->Items().size() == 1; }));
  CGVariantPtr properties = watcher->Properties(watcher->Items()[0], "/StatusNotifierItem", kItemInterface);
  const std::string menu = MenuPath(properties.get());
  CGVariantPtr label = watcher->Call(watcher->Items()[0], menu, kMenuInterface, "GetProperty",
                                     g_variant_new("(is)", 1, "label"));
  // In a menu sent over the bus a single underscore marks the access key and a doubled one stands
  // for itself, so "A_B" must leave as "A__B".
  EXPECT_EQ(Printed(label.get()), "(<'A__B'>,)");
  // Without a picture the host shows its own stand-in.
  CGVariantPtr pixmaps(g_variant_lookup_value(properties.get(), "IconPixmap", G_VARIANT_TYPE("a(iiay)")));
  EXPECT_EQ(Printed(pixmaps.get()), "[]");
}

struct CPixmapCase {
  const char* name;
  CGObjectRef<GdkPixbuf> picture;
  const char* expected;
};

// GoogleTest finds this by the argument's type and shows the case's name in its messages, not the
// raw bytes of the struct.
void PrintTo(const CPixmapCase& pixmapCase, std::ostream* out) { *out << pixmapCase.name; }

class TrayIconPixmapTest : public TrayIconTest, public testing::WithParamInterface<CPixmapCase> {};

// Each pixel as A, R, G, B; a picture without alpha is opaque; the padding
// at the end of each row is not part of the picture.
TEST_P(TrayIconPixmapTest, TheIconIsSentAsArgbInNetworkOrder) {
  auto watcher = StartWatcher();
  auto icon = NewIcon(GetParam().picture.get());
  ASSERT_TRUE(RunUntil([&] { return watcher->Items().size() == 1; }));
  CGVariantPtr properties = watcher->Properties(watcher->Items()[0], "/StatusNotifierItem", kItemInterface);
  CGVariantPtr pixmaps(g_variant_lookup_value(properties.get(), "IconPixmap", G_VARIANT_TYPE("a(iiay)")));
  EXPECT_EQ(Printed(pixmaps.get()), GetParam().expected);
}

// In the first picture the second pixel, ff 00 80 with alpha 00, must keep its colour although it
// is fully transparent: 00 ff 00 80. The second has rows of 3 bytes padded to 4, so a sender that
// ignored the rowstride would read the padding as the start of the next row.
INSTANTIATE_TEST_SUITE_P(
    Pictures, TrayIconPixmapTest,
    testing::Values(
        CPixmapCase{"WithAlpha", Picture(2, 1, true, {0x11, 0x22, 0x33, 0x44, 0xff, 0x00, 0x80, 0x00}),
                    "[(2, 1, [0x44, 0x11, 0x22, 0x33, 0x00, 0xff, 0x00, 0x80])]"},
        CPixmapCase{"OpaqueWithPaddedRows", Picture(1, 2, false, {0x01, 0x02, 0x03, 0x04, 0x05, 0x06}),
                    "[(1, 2, [0xff, 0x01, 0x02, 0x03, 0xff, 0x04, 0x05, 0x06])]"}),
    [](const testing::TestParamInfo<CPixmapCase>& info) { return std::string(info.param.name); });

TEST_F(TrayIconTest, TheIconMovesWhenAWatcherComesAndGoes) {
  CGObjectRef<GdkPixbuf> picture = Picture(1, 1, true, {0xff, 0x00, 0x00, 0xff});
  // Made with no watcher of the test's on the bus, the reverse of the other fixture's order.
  auto icon = NewIcon(picture.get());
  // No watcher: the icon goes into the session's XEmbed tray.
  ASSERT_TRUE(RunUntil([&] { return icon->Embedded(); })) << "no icon in the XEmbed tray";
  EXPECT_TRUE(icon->Shown());
  EXPECT_EQ(icon->StatusNotifierName(), "");

  // Two rounds, because the way back to the tray must leave the icon able to register with the
  // next watcher too.
  for (int round = 1; round <= 2; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    auto watcher = StartWatcher();
    ASSERT_TRUE(RunUntil([&] { return watcher->Items().size() == 1; })) << "the item did not register";
    EXPECT_EQ(watcher->Items()[0], icon->StatusNotifierName());
    EXPECT_FALSE(icon->Embedded());
    // Shown once the watcher's answer is in.
    EXPECT_TRUE(RunUntil([&] { return icon->Shown(); })) << "the registered item does not count as shown";
    // The moved icon still reports to its owner.
    watcher->Call(watcher->Items()[0], "/StatusNotifierItem", kItemInterface, "Activate", g_variant_new("(ii)", 0, 0));
    // The counter is not reset between rounds, so it equals the round only if each Activate
    // arrived exactly once.
    EXPECT_EQ(m_activations, round);

    // Ending the watcher gives up its name on the bus, which is the sign for the icon to move
    // back.
    watcher.reset();
    ASSERT_TRUE(RunUntil([&] { return icon->Embedded(); })) << "the icon did not go back to the XEmbed tray";
    EXPECT_TRUE(icon->Shown());
    EXPECT_EQ(icon->StatusNotifierName(), "");
  }

  // Gone with its owner, from the watcher too.
  auto watcher = StartWatcher();
  ASSERT_TRUE(RunUntil([&] { return watcher->Items().size() == 1; }));
  // The watcher stays alive here, so the item must leave its list because the icon has gone and
  // for no other reason.
  icon.reset();
  EXPECT_TRUE(RunUntil([&] { return watcher->Items().empty(); })) << "the item stayed registered";
}

}  // namespace
