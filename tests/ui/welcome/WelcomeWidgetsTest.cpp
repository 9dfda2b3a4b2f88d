/*
 * Draws the welcome screen's widgets in their different looks and drives them with pointer, key,
 * menu and drop input, checking what they show and which callbacks they fire. The fixture makes
 * list entries backed by a temporary folder, so whether an entry exists on disk is real and not
 * faked. The gallery test builds one page of widgets, captures it in light and in dark, compares
 * single pixels between states and writes both captures into one PNG. The other tests put a grid
 * of cards or a drop zone in a window, send it input, and run the main loop until the callback has
 * arrived or a short wait has shown that none comes.
 */
#include <cairo.h>
#include <gtk/gtktestatcontext.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/foundation/ThemeAppearance.hpp"
#include "app/foundation/WidgetCapture.hpp"
#include "app/welcome/RecentCardView.hpp"
#include "app/welcome/RecentGridView.hpp"
#include "app/welcome/WelcomeButtons.hpp"
#include "app/welcome/WelcomeSurfaces.hpp"
#include "core/foundation/Theme.hpp"
#include "tests/support/TempFolder.hpp"
// Last: the X11 headers it brings define macros (None …) that the headers above must not see.
#include "tests/support/UiTest.hpp"

namespace quova {
namespace {

namespace fs = std::filesystem;
using uitest::pump;
using uitest::runUntil;

class WelcomeWidgetsTest : public uitest::UiTest {
 protected:
  // The folder lies in the build tree, not in the temporary folder, so pictures stay after the
  // run. Creating it again when it exists is no error.
  static fs::path captures() {
    fs::path dir = fs::path(QUOVA_BINARY_DIR) / "test-captures";
    fs::create_directories(dir);
    return dir;
  }

  // The file is really written, so the entry counts as present. The counts are only what the card
  // is told: nothing here makes the file have that many sheets.
  RecentItem document(const std::string& name, std::optional<std::int64_t> sheets,
                      std::optional<std::int64_t> markups, std::optional<std::string> first = std::nullopt) {
    RecentItem item;
    item.path = folder_.write("Tower/" + name, "%PDF-1.7\n").string();
    item.sheets = sheets;
    item.markups = markups;
    item.firstSheet = std::move(first);
    return item;
  }
  // A set is a real directory with isSet on, and its sheets field carries the number of files: 3
  // is later read out as "3 PDFs".
  RecentItem set(const std::string& name, std::optional<std::int64_t> files, std::optional<std::int64_t> markups) {
    RecentItem item;
    item.path = (folder_ / name).string();
    fs::create_directories(item.path);
    item.isSet = true;
    item.sheets = files;
    item.markups = markups;
    return item;
  }
  // The "Gone" folder is never created, so the path leads nowhere. The sheet count is filled in
  // all the same, which lets a test see that "Not found" takes its place on the card.
  RecentItem missing(const std::string& name) {
    RecentItem item;
    item.path = (folder_ / "Gone" / name).string();
    item.sheets = 3;
    return item;
  }

  test::TempFolder folder_{"quova-welcome-widgets"};
};

// A landscape sheet with a title block, as PNG bytes: the thumbnail of the gallery's first card.
std::string sheetPicture() {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 200, 140);
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  cairo_set_source_rgb(cr, 0.15, 0.2, 0.35);
  cairo_set_line_width(cr, 2);
  // The frame runs from 8 to 192 across and 8 to 132 down, an even margin of 8 on the 200 by 140
  // sheet.
  cairo_rectangle(cr, 8, 8, 184, 124);
  cairo_stroke(cr);
  cairo_rectangle(cr, 30, 30, 100, 70);
  // Splits the 100 wide room in half: 30 + 50 = 80, from its top at 30 to its bottom at 100.
  cairo_move_to(cr, 80, 30);
  cairo_line_to(cr, 80, 100);
  cairo_stroke(cr);
  // The filled title block ends at 150 + 42 = 192, flush with the frame's right side.
  cairo_rectangle(cr, 150, 8, 42, 124);
  cairo_fill(cr);
  cairo_destroy(cr);
  std::string bytes;
  // Cairo may deliver the PNG in several pieces, so each one is appended. The lambda captures
  // nothing, as it must turn into a plain C function pointer; the string reaches it through the
  // closure argument instead.
  cairo_surface_write_to_png_stream(
      surface,
      [](void* out, const unsigned char* data, unsigned int length) {
        static_cast<std::string*>(out)->append(reinterpret_cast<const char*>(data), length);
        return CAIRO_STATUS_SUCCESS;
      },
      &bytes);
  cairo_surface_destroy(surface);
  return bytes;
}

// One row of the gallery: the same view at rest, under the pointer and pressed.
template <typename View, typename Make>
void galleryRow(Gtk::Grid& grid, int row, const std::string& caption, int width, int height, Make make,
                std::vector<Gtk::Widget*>* made = nullptr) {
  auto* label = Gtk::make_managed<Gtk::Label>(caption);
  label->set_xalign(0);
  grid.attach(*label, 0, row);
  // Column 0 holds the caption, so state 0, 1 and 2 land in columns 1, 2 and 3 under their
  // headings. Each state needs a widget of its own, because a widget can have only one parent.
  for (int state = 0; state < 3; ++state) {
    View* view = make();
    view->set_size_request(width, height);
    // Without this a view would be stretched to the height of its row rather than keep the
    // requested one.
    view->set_valign(Gtk::Align::CENTER);
    if (state == 1) view->setHover(true);
    if (state == 2) view->showPressed(true);
    grid.attach(*view, state + 1, row);
    // The order of this list is relied on: the test picks out rest, hovered and pressed by index.
    if (made) made->push_back(view);
  }
}

// The gallery's views; `marked` gets the primary buttons (rest, hovered, pressed) and the two drop zones.
Gtk::Widget* gallery(const std::function<RecentItem(int)>& items, const std::string& png,
                     std::vector<Gtk::Widget*>& marked) {
  auto* grid = Gtk::make_managed<Gtk::Grid>();
  grid->set_row_spacing(10);
  grid->set_column_spacing(16);
  grid->set_margin(14);
  const char* heads[] = {"", "rest", "hovered", "pressed"};
  // Row 0 is the headings; the first is empty because it stands over the captions.
  for (int c = 0; c < 4; ++c) grid->attach(*Gtk::make_managed<Gtk::Label>(heads[c]), c, 0);
  galleryRow<WelcomeActionButton>(*grid, 1, "primary", 210, 36, [] {
    return Gtk::make_managed<WelcomeActionButton>("Open PDF…", "doc.text", "Ctrl+O", true);
  }, &marked);
  galleryRow<WelcomeActionButton>(*grid, 2, "action", 210, 36, [] {
    return Gtk::make_managed<WelcomeActionButton>("Open Folder as Set…", "folder", "Shift+Ctrl+O", false);
  });
  galleryRow<WelcomeLink>(*grid, 3, "links", 180, 28, [] {
    return Gtk::make_managed<WelcomeLink>("Join a sync server…", "server.rack", true, "NEW");
  });
  galleryRow<WelcomeLink>(*grid, 4, "", 180, 28, [] { return Gtk::make_managed<WelcomeLink>("User Guide", "book"); });
  // Kinds 0, 1 and 2 fill rows 5, 6 and 7, which is why the drop zones follow at row 8. Only the
  // first of them is captioned.
  for (int kind = 0; kind < 3; ++kind) {
    galleryRow<RecentCardView>(*grid, 5 + kind, kind == 0 ? "cards" : "", 148, 158, [&, kind] {
      // The thumbnail callback refers to the PNG string without copying it, so the string must
      // outlive the cards.
      return Gtk::make_managed<RecentCardView>(items(kind), [&png](const RecentItem&) { return png; });
    });
  }
  // The drop zone unlit and lit, the blueprint glow, and the surfaces.
  auto* zones = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 16);
  // Unlit comes first: after the three primary buttons, the unlit zone is marked[3] and the lit
  // one marked[4].
  for (bool lit : {false, true}) {
    auto* zone = Gtk::make_managed<DropZoneView>();
    zone->set_size_request(212, 100);
    zone->setActive(lit);
    zones->append(*zone);
    marked.push_back(zone);
  }
  auto* glow = Gtk::make_managed<BlueprintGlowView>();
  glow->set_size_request(212, 100);
  glow->setCenter(62, 50);
  zones->append(*glow);
  grid->attach(*Gtk::make_managed<Gtk::Label>("drop zone"), 0, 8);
  grid->attach(*zones, 1, 8, 3, 1);

  auto* surface = Gtk::make_managed<WelcomeSurface>();
  surface->set_size_request(440, 110);
  auto* beta = Gtk::make_managed<BetaCardView>();
  beta->set_size_request(300, 60);
  surface->put(*beta, 12, 12);
  beta->put(*Gtk::make_managed<WelcomeLink>("Beta guide", "book", false, "BETA"), 10, 16);
  auto* hairline = Gtk::make_managed<HairlineView>();
  // 12 + 416 + 12 = 440, so the line has the same margin on both sides of the surface.
  hairline->set_size_request(416, 1);
  surface->put(*hairline, 12, 84);
  auto* fade = Gtk::make_managed<EdgeFadeView>(false);
  fade->set_size_request(440, 16);
  // At 94 with a height of 16 the fade ends at 110, the bottom edge of the surface.
  surface->put(*fade, 0, 94);
  grid->attach(*Gtk::make_managed<Gtk::Label>("surfaces"), 0, 9);
  grid->attach(*surface, 1, 9, 3, 1);
  return grid;
}

TEST_F(WelcomeWidgetsTest, GalleryShowsEveryViewAtRestHoveredAndPressedInLightAndDark) {
  // Reduced motion: the hover looks jump to their end.
  Gtk::Settings::get_default()->property_gtk_enable_animations() = false;
  const std::string png = sheetPicture();
  // The order sets the gallery's card rows: a document, a set, then an entry whose file is gone.
  const RecentItem kinds[] = {document("A-101 First Floor Plan.pdf", 12, 27, "A-101\nFirst Floor Plan"),
                              set("Riverside Tower", 12, 1), missing("Old Plan.pdf")};
  std::vector<Glib::RefPtr<Gdk::Texture>> pictures;
  for (const char* appearance : {"light", "dark"}) {
    // The appearance is applied before the widgets are built, and a new page is made for each one.
    ThemeAppearance::apply(appearance);
    std::vector<Gtk::Widget*> marked;
    auto* page = gallery([&](int i) { return kinds[i]; }, png, marked);
    auto* backdrop = Gtk::make_managed<WelcomeRootView>();
    backdrop->put(*page, 0, 0);
    auto window = uitest::showWindow(*backdrop, 860, 900);
    // Gives the window time to be laid out and drawn before it is captured.
    pump(0.3);
    auto texture = WidgetCapture::texture(*backdrop);
    ASSERT_TRUE(texture);
    pictures.push_back(texture);

    // Hovered, the primary button is whitened; pressed, it is fainter; lit, the drop zone is tinted.
    auto pixels = WidgetCapture::pixels(texture);
    ASSERT_TRUE(pixels);
    // The capture can have more pixels than the widget has units. At 1720 pixels for 860 units the
    // scale is 2, and a point at 100 is read from pixel 200.
    const double scale = texture->get_width() / static_cast<double>(backdrop->get_width());
    // Takes a point in the view's own coordinates, moves it into the backdrop's, scales it to the
    // capture and returns the colour there. The same inner point can so be compared between views
    // at different places on the page.
    auto at = [&](Gtk::Widget* view, double x, double y) {
      graphene_point_t in = GRAPHENE_POINT_INIT(static_cast<float>(x), static_cast<float>(y)), out;
      EXPECT_TRUE(gtk_widget_compute_point(view->gobj(), GTK_WIDGET(backdrop->gobj()), &in, &out));
      auto p = pixels->at(static_cast<int>(out.x * scale), static_cast<int>(out.y * scale));
      return std::vector<int>{p.r, p.g, p.b};
    };
    EXPECT_NE(at(marked[0], 30, 6), at(marked[1], 30, 6)) << appearance;
    EXPECT_NE(at(marked[0], 30, 6), at(marked[2], 30, 6)) << appearance;
    EXPECT_NE(at(marked[3], 30, 40), at(marked[4], 30, 40)) << appearance;
    window->hide();
  }
  // Appearance and animations are settings shared beyond this window, so they are put back for
  // tests that run later in the process.
  ThemeAppearance::apply("light");
  Gtk::Settings::get_default()->property_gtk_enable_animations() = true;

  // Light above dark, in one picture.
  const int width = pictures[0]->get_width();
  const int height = pictures[0]->get_height() + pictures[1]->get_height();
  cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_t* cr = cairo_create(out);
  int y = 0;
  for (const auto& picture : pictures) {
    cairo_surface_t* part =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, picture->get_width(), picture->get_height());
    // Cairo requires a flush before its pixels are touched directly and a mark as dirty
    // afterwards; otherwise it may work from what it held before the download. The stride comes
    // from cairo too, as rows may be padded.
    cairo_surface_flush(part);
    picture->download(cairo_image_surface_get_data(part), cairo_image_surface_get_stride(part));
    cairo_surface_mark_dirty(part);
    // The first picture is painted at 0, the second at the first one's height.
    cairo_set_source_surface(cr, part, 0, y);
    cairo_paint(cr);
    y += picture->get_height();
    cairo_surface_destroy(part);
  }
  cairo_destroy(cr);
  const fs::path file = captures() / "welcome-widgets.png";
  EXPECT_EQ(cairo_surface_write_to_png(out, file.c_str()), CAIRO_STATUS_SUCCESS);
  cairo_surface_destroy(out);
}

TEST_F(WelcomeWidgetsTest, ClickOpensACardOnceAndAPressDraggedOffOpensNothing) {
  RecentGridView grid;
  int opened = 0;
  std::vector<std::string> openedPaths;
  grid.onOpen = [&](const RecentItem& item) {
    ++opened;
    openedPaths.push_back(item.path);
  };
  grid.thumbnail = [](const RecentItem&) { return std::nullopt; };
  grid.setItems({document("Plan.pdf", 4, 2), set("Job", 3, std::nullopt)});
  grid.set_size_request(476, 340);
  auto window = uitest::showWindow(grid, 476, 340);
  ASSERT_EQ(grid.cards().size(), 2u);
  auto& card = *grid.cards()[1];
  auto& x = input();

  x.clickCentre(card);
  // Waits for the first opening, then a little longer: a second opening from the same click would
  // arrive in that time and fail the count.
  ASSERT_TRUE(runUntil([&] { return opened > 0; }));
  pump(0.2);
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(openedPaths, std::vector<std::string>{grid.cards()[1]->item().path});

  // Pressed on the card, released well below it: nothing opens and the card is no longer pressed.
  x.drag(card, 74, 79, 74, 240);
  pump(0.3);
  EXPECT_EQ(opened, 1);
  EXPECT_FALSE(card.isHighlighted());
}

TEST_F(WelcomeWidgetsTest, KeysOnAFocusedCardOpenItOnlyWithoutCtrlAltOrSuper) {
  RecentGridView grid;
  int opened = 0;
  grid.onOpen = [&](const RecentItem&) { ++opened; };
  grid.thumbnail = [](const RecentItem&) { return std::nullopt; };
  grid.setItems({document("Plan.pdf", 4, 2)});
  grid.set_size_request(476, 180);
  auto window = uitest::showWindow(grid, 476, 180);
  auto& card = *grid.cards()[0];
  ASSERT_TRUE(card.grab_focus());
  // Key events go to whatever has the focus, so the keys are sent only once the card really has
  // it.
  ASSERT_TRUE(runUntil([&] { return card.has_focus(); }));
  auto& x = input();
  // A modifier of 0 means that the key is tapped alone.
  struct Case {
    guint key;
    guint modifier;
    bool opens;
  };
  // Shift does not stop a key from opening the card, while Ctrl and Alt do. Delete is there as a
  // key that must neither open the card nor, as the last check shows, take it out of the grid.
  const Case cases[] = {
      {GDK_KEY_Return, 0, true},
      {GDK_KEY_Return, GDK_KEY_Control_L, false},
      {GDK_KEY_KP_Enter, 0, true},
      {GDK_KEY_space, GDK_KEY_Shift_L, true},
      {GDK_KEY_Return, GDK_KEY_Alt_L, false},
      {GDK_KEY_Delete, 0, false},
  };
  for (const auto& c : cases) {
    // The counter runs on through all cases, so each one is judged by its own increase.
    const int before = opened;
    x.tap(c.key, c.modifier);
    pump(0.15);
    EXPECT_EQ(opened - before, c.opens ? 1 : 0) << gdk_keyval_name(c.key) << " with "
                                                << (c.modifier ? gdk_keyval_name(c.modifier) : "nothing");
  }
  EXPECT_EQ(grid.cards().size(), 1u);
}

TEST_F(WelcomeWidgetsTest, ContextMenuOffersOpenShowAndRemoveAsTheEntryAllows) {
  RecentGridView grid;
  std::vector<std::string> removed;
  grid.onRemove = [&](const RecentItem& item) { removed.push_back(item.path); };
  grid.thumbnail = [](const RecentItem&) { return std::nullopt; };
  grid.setItems({set("Job", 3, 1), missing("Old.pdf")});
  grid.set_size_request(476, 180);
  auto window = uitest::showWindow(grid, 476, 180);
  auto& present = *grid.cards()[0];
  auto& gone = *grid.cards()[1];

  // The menu is made of sections, so an item is found by section and then by index within it. Both
  // the section and the text come back owned by the caller and are released here. An item that
  // isn't there gives an empty string, which fails the comparison instead of crashing.
  auto label = [](RecentCardView& card, int section, int index) {
    GMenuModel* part = g_menu_model_get_item_link(card.menuModel()->gobj(), section, G_MENU_LINK_SECTION);
    gchar* text = nullptr;
    std::string out;
    if (part && g_menu_model_get_item_attribute(part, index, G_MENU_ATTRIBUTE_LABEL, "s", &text)) out = text;
    g_free(text);
    if (part) g_object_unref(part);
    return out;
  };

  EXPECT_EQ(label(present, 0, 0), "Open Set");
  EXPECT_EQ(label(gone, 0, 0), "Open");
  EXPECT_EQ(label(gone, 0, 1), "Show in Files");
  EXPECT_EQ(label(gone, 1, 0), "Remove from Recents");
  // Opening and showing need something on disk; removing does not, so it stays enabled for the
  // missing entry.
  EXPECT_TRUE(present.menuActions()->lookup_action("open")->get_enabled());
  EXPECT_TRUE(present.menuActions()->lookup_action("show")->get_enabled());
  EXPECT_FALSE(gone.menuActions()->lookup_action("open")->get_enabled());
  EXPECT_FALSE(gone.menuActions()->lookup_action("show")->get_enabled());
  EXPECT_TRUE(gone.menuActions()->lookup_action("remove")->get_enabled());

  // A missing entry is faded, never rises, and says so to assistive technologies; the cards and the
  // buttons are buttons named after what they stand for.
  EXPECT_EQ(gone.meta(), "Not found");
  // GTK returns null when the property has the expected value and otherwise a text with the actual
  // one. An empty result therefore means a match, and a failed check prints what was found.
  auto property = [](Gtk::Widget& view, GtkAccessibleProperty which, const std::string& value) {
    gchar* error = gtk_test_accessible_check_property(GTK_ACCESSIBLE(view.gobj()), which, value.c_str());
    std::string out = error ? error : "";
    g_free(error);
    return out;
  };
  EXPECT_EQ(property(gone, GTK_ACCESSIBLE_PROPERTY_LABEL, "Old.pdf, not found"), "");
  EXPECT_EQ(property(gone, GTK_ACCESSIBLE_PROPERTY_DESCRIPTION, "Not found, " + gone.item().path), "");
  EXPECT_EQ(property(present, GTK_ACCESSIBLE_PROPERTY_LABEL, "Job"), "");
  // The set has 3 files and 1 markup, which covers both the plural and the singular wording.
  EXPECT_EQ(property(present, GTK_ACCESSIBLE_PROPERTY_DESCRIPTION, "Folder set \u00B7 3 PDFs \u00B7 1 markup, " + present.item().path), "");
  EXPECT_TRUE(gtk_test_accessible_has_role(GTK_ACCESSIBLE(gone.gobj()), GTK_ACCESSIBLE_ROLE_BUTTON));
  WelcomeLink link("Release Notes", std::nullopt, false, "NEW");
  WelcomeActionButton button("Open PDF\u2026", "doc.text", "Ctrl+O", true);
  EXPECT_EQ(property(link, GTK_ACCESSIBLE_PROPERTY_LABEL, "Release Notes"), "");
  EXPECT_EQ(property(button, GTK_ACCESSIBLE_PROPERTY_LABEL, "Open PDF\u2026"), "");
  gone.setHover(true);
  pump(0.2);
  EXPECT_EQ(gone.lift(), 0);

  // A secondary click opens the menu; its Remove from Recents hands the entry over.
  gone.popupMenu(74, 79);
  ASSERT_TRUE(runUntil([&] { return gone.menu() && gone.menu()->get_visible(); }));
  gone.menu()->popdown();
  // The action is activated by its name on the card, so the test needs no click on the open menu.
  gone.activate_action("card.remove");
  ASSERT_TRUE(runUntil([&] { return !removed.empty(); }));
  EXPECT_EQ(removed, std::vector<std::string>{gone.item().path});
}

TEST_F(WelcomeWidgetsTest, DropHandsOverThePdfsAndFoldersInOrderAfterAnswering) {
  test::TempFolder dropped("quova-welcome-drop");
  // The extension is in capitals on purpose: it must still count as a PDF.
  const auto pdf = dropped.write("Plan.PDF", "%PDF-1.7\n");
  const auto picture = dropped.write("photo.png", "png");
  const auto folder = dropped / "Set";
  fs::create_directories(folder);

  WelcomeRootView root;
  auto* zone = Gtk::make_managed<DropZoneView>();
  zone->set_size_request(212, 100);
  root.put(*zone, 20, 20);
  root.setDropZone(zone);
  std::vector<std::vector<std::string>> drops;
  root.onDrop = [&](std::vector<std::string> items) { drops.push_back(std::move(items)); };
  auto window = uitest::showWindow(root, 300, 160);

  // Plays a drop by emitting the signal on the root's own drop target, with no real drag. The file
  // list holds its own references, so the GSList is released at once; the value then takes over
  // the file list and frees it when unset. The result is the handler's answer.
  auto drop = [&](const std::vector<fs::path>& files) {
    GSList* list = nullptr;
    for (const auto& f : files) list = g_slist_append(list, g_file_new_for_path(f.c_str()));
    GdkFileList* fileList = gdk_file_list_new_from_list(list);
    g_slist_free_full(list, g_object_unref);
    GValue value = G_VALUE_INIT;
    g_value_init(&value, GDK_TYPE_FILE_LIST);
    g_value_take_boxed(&value, fileList);
    gboolean taken = FALSE;
    g_signal_emit_by_name(root.dropTarget()->gobj(), "drop", &value, 40.0, 40.0, &taken);
    g_value_unset(&value);
    // Answered before anything is handed over.
    EXPECT_TRUE(drops.empty() || !taken);
    return taken != FALSE;
  };

  EXPECT_TRUE(drop({pdf, picture, folder}));
  // The items are handed over from the main loop after the signal has returned, so they have to be
  // waited for.
  ASSERT_TRUE(runUntil([&] { return !drops.empty(); }));
  // The picture is left out and the others keep the order in which they were dropped.
  EXPECT_EQ(drops[0], (std::vector<std::string>{pdf.string(), folder.string()}));

  drops.clear();
  // With nothing usable among the files the drop is refused, and the wait shows that no late,
  // empty call follows.
  EXPECT_FALSE(drop({picture}));
  pump(0.2);
  EXPECT_TRUE(drops.empty());
  EXPECT_EQ(zone->active(), 0);
}

}  // namespace
}  // namespace quova
