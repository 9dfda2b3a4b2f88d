// The Tool Chest window on a document window: opened from the toolbar's Tool Chest menu, a set renamed by
// typing, a tool dragged onto another set with the X server's pointer, the stored chest read back from the
// settings file, and the window following a tool added to the chest from another window.
#include <gtest/gtest.h>

#include <fstream>

#include "app/chest/AddToToolChest.hpp"
#include "app/chest/ToolChestWindow.hpp"
#include "app/chest/ToolPreviewView.hpp"
#include "app/foundation/WidgetCapture.hpp"
#include "app/layout/ToolbarView.hpp"
#include "core/foundation/FileSettingsStore.hpp"
#include "core/foundation/Settings.hpp"
#include "tests/support/TempFolder.hpp"
#include "tests/ui/shell/MenuWidgets.hpp"
#include "tests/ui/shell/ShellFixture.hpp"

using namespace quova;
namespace fs = std::filesystem;

namespace {

const Json kChestCloud = {{"name", "Cloud"}, {"type", "cloud"}, {"style", {{"stroke", "#E00000"}}}};
const Json kChestDoor = {{"name", "Door"}, {"type", "ellipse"}, {"set", "Plan"}};
const Json kChestWindow = {{"name", "Window"}, {"type", "rect"}, {"set", "Plan"}};
const Json kChestWall = {{"name", "Wall"}, {"type", "measureLength"}, {"set", "Takeoff"}};

// The X server's pointer and keys on widgets of any window.
struct ChestPointer {
  test::Input input;
  std::pair<int, int> onScreen(Gtk::Widget& widget, double x, double y) {
    auto* native = gtk_widget_get_native(widget.gobj());
    graphene_point_t in = GRAPHENE_POINT_INIT(static_cast<float>(x), static_cast<float>(y)), at;
    if (!native || !gtk_widget_compute_point(widget.gobj(), GTK_WIDGET(native), &in, &at)) return {0, 0};
    double sx = 0, sy = 0;
    gtk_native_get_surface_transform(native, &sx, &sy);
    return input.onScreen(test::XTest::window(gtk_native_get_surface(native)), static_cast<int>(at.x + sx),
                          static_cast<int>(at.y + sy));
  }
  void click(Gtk::Widget& widget) { test::clickWidget(input, widget); }
  // Presses at one point of `widget`, moves in steps to another and lets go there.
  // `held` runs once the pointer rests at the end, before the button goes up.
  void drag(Gtk::Widget& widget, double x0, double y0, double x1, double y1, int steps = 12,
            const std::function<void()>& held = {}) {
    auto [ax, ay] = onScreen(widget, x0, y0);
    auto [bx, by] = onScreen(widget, x1, y1);
    input.moveTo(ax, ay);
    test::pump(0.1);
    input.press(true);
    test::pump(0.1);
    for (int i = 1; i <= steps; ++i) {
      input.moveTo(ax + (bx - ax) * i / steps, ay + (by - ay) * i / steps);
      test::pump(0.05);
    }
    test::pump(0.4);  // the last motion is handled before the button goes up
    if (held) held();
    input.press(false);
    test::pump(0.3);
  }
  void key(unsigned long keysym, unsigned long modifier = 0) {
    const auto& x = test::XTest::get();
    if (modifier) x.key(modifier, true);
    x.key(keysym, true);
    x.key(keysym, false);
    if (modifier) x.key(modifier, false);
    x.flush();
    test::pump(0.08);
  }
};

class ToolChestWindowTest : public test::ShellTest {
 protected:
  void SetUp() override {
    test::ShellTest::SetUp();
    Settings::setToolChest({kChestCloud, kChestDoor, kChestWindow, kChestWall});
    drawing = folder.path() / "chest.pdf";
    ASSERT_TRUE(test::commandOutput("node '" QUOVA_SOURCE_DIR "/tests/support/make-chest-drawing.mjs' '" +
                                    drawing.string() + "'"));
    doc = openDoc();
  }
  void TearDown() override {
    if (auto* open = ToolChestWindow::open()) open->sheet().end(0);
    test::pump(0.2);
    Settings::setToolChest({});
    doc.reset();
    other.reset();
    test::ShellTest::TearDown();
  }
  // A window over the drawing; the first is made the active window (a later one may sit behind the
  // Tool Chest's sheet, which keeps the keyboard).
  std::shared_ptr<Doc> openDoc(bool active = true) {
    auto d = delegate->newDoc();
    delegate->openIn(*d, drawing);
    EXPECT_TRUE(test::runUntil([&] { return d->isReady() && d->pageCount() > 0; }, 60));
    d->window().present();
    if (active) {
      EXPECT_TRUE(test::runUntil([&] { return delegate->focusedDoc() == d && d->window().is_active(); }, 10));
    }
    return d;
  }
  // The stored chest as the settings file holds it: "name/set" per entry ("-" without a set).
  std::vector<std::string> storedInFile() {
    auto* store = dynamic_cast<FileSettingsStore*>(&Settings::store());
    if (!store) return {"no settings file"};
    std::ifstream in(store->path());
    auto parsed = json::parse(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
    std::vector<std::string> out;
    if (const Json* chest = parsed ? json::array(*parsed, "toolChest") : nullptr)
      for (const auto& e : *chest) out.push_back(e.value("name", "?") + "/" + json::str(e, "set").value_or("-"));
    return out;
  }

  test::TempFolder folder{"quova-chest-window"};
  fs::path drawing;
  std::shared_ptr<Doc> doc, other;
};

TEST_F(ToolChestWindowTest, OpenedFromTheToolbarASetIsRenamedAndAToolDraggedOntoAnotherSet) {
  ChestPointer input;
  ASSERT_TRUE(input.input.usable()) << "the X server's test extension is needed";
  auto& band = doc->toolbar();
  ASSERT_TRUE(test::runUntil([&] { return band.chestButton().get_mapped(); }, 10));
  // A window that has just come up may let the first click go by; the menu is asked for again then.
  GtkWidget* manage = nullptr;
  auto menuShown = [&] {
    return (manage = test::menuItem(GTK_WIDGET(band.chestMenu().gobj()), "Manage Tool Chest\u2026")) &&
           gtk_widget_get_mapped(manage);
  };
  for (int attempt = 0; attempt < 3 && !menuShown(); ++attempt) {
    input.click(band.chestButton());
    test::runUntil(menuShown, 3);
  }
  ASSERT_TRUE(menuShown());
  ToolChestWindow* window = nullptr;
  ASSERT_TRUE(test::clickUntil(input.input, *Glib::wrap(manage),
                               [&] { return (window = ToolChestWindow::open()) && window->sheet().is_active(); }));
  ASSERT_TRUE(test::runUntil([&] { return window->rowWidget(window->model().firstTool()) != nullptr; }, 5));
  EXPECT_EQ(window->rows(), (std::vector<std::string>{"My Tools  \u00B7  1", "  Cloud", "Plan  \u00B7  2", "  Door",
                                                      "  Window", "Takeoff  \u00B7  1", "  Wall"}));
  // The first tool is selected and shown with its preview.
  EXPECT_EQ(window->detailTitle().get_text(), "Cloud");
  EXPECT_EQ(window->typeLabel().get_text(), "Cloud");
  EXPECT_TRUE(window->preview().get_visible());
  EXPECT_EQ(window->deleteButton().get_tooltip_text(), "Delete the selected tool or set");

  // Renaming the set Plan: its row, the Name field, typing, Return.
  const auto sets = window->model().sets();
  auto* planRow = window->rowWidget(ToolChestModel::ofSet(sets[1]));
  ASSERT_NE(planRow, nullptr);
  // Selecting the row twice changes nothing, so a click a loaded machine lost is given again.
  ASSERT_TRUE(test::clickUntil(input.input, *planRow, [&] { return window->detailTitle().get_text() == "Plan"; }, 5));
  EXPECT_FALSE(window->preview().get_visible()) << "a set shows its name alone";
  // Clicking the Name field again only puts the caret where it was clicked: a click lost is given again.
  auto nameFocused = [&] {
    auto* focus = window->sheet().get_focus();
    return focus && (focus == &window->nameField() || focus->is_ancestor(window->nameField()));
  };
  ASSERT_TRUE(test::clickUntil(input.input, window->nameField(), nameFocused, 5));
  input.key(GDK_KEY_a, GDK_KEY_Control_L);
  input.key(GDK_KEY_d, GDK_KEY_Shift_L);
  for (guint key : {GDK_KEY_o, GDK_KEY_o, GDK_KEY_r, GDK_KEY_s}) input.key(key);
  input.key(GDK_KEY_Return);
  ASSERT_TRUE(test::runUntil([&] { return window->rows()[2] == "Doors  \u00B7  2"; }, 5)) << window->rows()[2];
  EXPECT_EQ(window->detailTitle().get_text(), "Doors");
  EXPECT_EQ(storedInFile(), (std::vector<std::string>{"Cloud/-", "Door/Doors", "Window/Doors", "Wall/Takeoff"}));

  // Dragging Door onto the Takeoff set's row appends it there.
  test::pump(0.6);  // past the double-click time after the last click
  auto* door = window->rowWidget({sets[1], sets[1]->tools[0]});
  auto* takeoff = window->rowWidget(ToolChestModel::ofSet(sets[2]));
  ASSERT_TRUE(door && takeoff);
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  ASSERT_TRUE(door->translate_coordinates(window->outline(), door->get_width() / 2.0, door->get_height() / 2.0, x0, y0));
  ASSERT_TRUE(takeoff->translate_coordinates(window->outline(), takeoff->get_width() / 2.0,
                                             takeoff->get_height() * 0.6, x1, y1));
  bool cueShown = false;
  input.drag(window->outline(), x0, y0, x1, y1, 12, [&] {
    // While the tool is held over the set's row, that row shows that the tool goes into it.
    cueShown = window->showsCue("chest-drop-on", ToolChestModel::ofSet(sets[2]));
    if (const char* captures = g_getenv("QUOVA_CAPTURE_DIR"))
      if (auto texture = WidgetCapture::texture(window->sheet()))
        texture->save_to_png((fs::path(captures) / "toolchest-drag.png").string());
  });
  EXPECT_TRUE(cueShown);
  EXPECT_FALSE(window->showsCue("chest-drop-on", ToolChestModel::ofSet(sets[2]))) << "the mark goes with the drop";
  ASSERT_TRUE(test::runUntil([&] { return window->rows()[4] == "Takeoff  \u00B7  2"; }, 5))
      << testing::PrintToString(window->rows());
  EXPECT_EQ(window->rows(), (std::vector<std::string>{"My Tools  \u00B7  1", "  Cloud", "Doors  \u00B7  1", "  Window",
                                                      "Takeoff  \u00B7  2", "  Wall", "  Door"}));
  EXPECT_EQ(window->detailTitle().get_text(), "Door") << "the moved tool is selected";
  EXPECT_EQ(storedInFile(), (std::vector<std::string>{"Cloud/-", "Window/Doors", "Wall/Takeoff", "Door/Takeoff"}));

  // Done, and Escape, close it, each keeping a name typed but not yet confirmed: Door's, still selected
  // after its move, and then the first tool's, selected when the window opens again.
  for (bool escape : {false, true}) {
    ASSERT_TRUE(test::clickUntil(input.input, window->nameField(), nameFocused, 5)) << "escape " << escape;
    input.key(GDK_KEY_End);
    input.key(escape ? GDK_KEY_2 : GDK_KEY_1);
    auto closed = [] { return ToolChestWindow::open() == nullptr; };
    if (escape) {
      input.key(GDK_KEY_Escape);
      ASSERT_TRUE(test::runUntil(closed, 5)) << "escape";
    } else {
      ASSERT_TRUE(test::clickUntil(input.input, window->doneButton(), closed, 5)) << "done";
    }
    if (!escape) {
      ToolChestWindow::show(*doc, false);
      ASSERT_TRUE(test::runUntil([&] { return (window = ToolChestWindow::open()) && window->sheet().is_active(); }, 10));
      ASSERT_TRUE(test::runUntil([&] { return window->rowWidget(window->model().firstTool()) != nullptr; }, 5));
      EXPECT_EQ(window->detailTitle().get_text(), "Cloud");
      test::pump(0.6);
    }
  }
  EXPECT_EQ(storedInFile(), (std::vector<std::string>{"Cloud2/-", "Window/Doors", "Wall/Takeoff", "Door1/Takeoff"}));
}

TEST_F(ToolChestWindowTest, AToolAddedInAnotherWindowReloadsTheOpenChest) {
  ToolChestWindow::show(*doc, false);
  auto* window = ToolChestWindow::open();
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(test::runUntil([&] { return window->sheet().is_active(); }, 10));
  // A second window over the same drawing adds its selected cloud to the Tool Chest.
  other = openDoc(false);
  ASSERT_TRUE(test::runUntil([&] { return other->markups().size() == 6; }, 20));
  other->call("window.quova.setTool('select')");
  other->call("window.quova.select(['c1'])");
  ASSERT_TRUE(test::runUntil([&] { return other->selection() == std::vector<std::string>{"c1"}; }, 10));
  std::shared_ptr<Gtk::MessageDialog> alert;
  AddToToolChest::addSelection(*other, [&](std::shared_ptr<Gtk::MessageDialog> shown) { alert = std::move(shown); });
  ASSERT_TRUE(test::runUntil([&] { return alert != nullptr; }, 10));
  auto* field = dynamic_cast<Gtk::Entry*>(alert->get_message_area()->get_last_child());
  ASSERT_NE(field, nullptr);
  field->set_text("Site cloud");
  alert->response(Gtk::ResponseType::ACCEPT);
  ASSERT_TRUE(test::runUntil([&] { return window->rows().size() == 8; }, 5)) << testing::PrintToString(window->rows());
  EXPECT_EQ(window->rows()[0], "My Tools  \u00B7  2");
  EXPECT_EQ(window->rows()[2], "  Site cloud");
  // The window's own writes do not reload it: the selected node stays the same object.
  const auto before = window->model().sets();
  window->select(ToolChestModel::ofSet(before[1]));
  window->duplicate();
  EXPECT_EQ(window->model().sets()[1], before[1]);
  EXPECT_EQ(window->model().sets()[2]->name, "Plan copy");
  EXPECT_EQ(window->detailTitle().get_text(), "Plan copy");
}

TEST_F(ToolChestWindowTest, OneWindowInTheProcessWhichGoesWithItsDocumentWindow) {
  ToolChestWindow::show(*doc, false);
  auto* first = ToolChestWindow::open();
  ASSERT_NE(first, nullptr);
  ASSERT_TRUE(test::runUntil([&] { return first->sheet().get_visible(); }, 5));
  // Asked for again, the open one comes forward.
  ToolChestWindow::show(*doc, false);
  EXPECT_EQ(ToolChestWindow::open(), first);
  EXPECT_EQ(first->sheet().get_transient_for(), &doc->window());
  // Done, and at once another request: a new window opens, and stays once the first has gone.
  first->close();
  ToolChestWindow::show(*doc, false);
  auto* second = ToolChestWindow::open();
  ASSERT_NE(second, nullptr);
  test::pump(0.3);
  ASSERT_EQ(ToolChestWindow::open(), second);
  EXPECT_TRUE(second->sheet().get_visible());
  first = second;
  // Its window closes: the next request opens a new one on another window.
  doc->window().close();
  ASSERT_TRUE(test::runUntil([&] { return ToolChestWindow::open() == nullptr; }, 10));
  other = openDoc();
  ToolChestWindow::show(*other, false);
  ASSERT_NE(ToolChestWindow::open(), nullptr);
  EXPECT_EQ(ToolChestWindow::open()->sheet().get_transient_for(), &other->window());
  EXPECT_EQ(ToolChestWindow::open()->rows().size(), 7u);
}

TEST_F(ToolChestWindowTest, ASelectedToolFarDownTheOutlineIsScrolledIntoView) {
  std::vector<Json> many;
  for (int i = 0; i < 40; ++i) many.push_back(Json{{"name", "Tool " + std::to_string(i)}, {"type", "rect"}, {"set", "Long"}});
  Settings::setToolChest(many);
  ToolChestWindow::show(*doc, false);
  auto* window = ToolChestWindow::open();
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(test::runUntil([&] { return window->sheet().get_visible() && window->outline().get_height() > 0; }, 5));
  const auto set = window->model().sets()[1];
  // Duplicating the last tool selects its copy, at the bottom of the list.
  window->select({set, set->tools.back()});
  window->duplicate();
  ASSERT_EQ(window->detailTitle().get_text(), "Tool 39 copy");
  Gtk::Widget* row = nullptr;
  ASSERT_TRUE(test::runUntil([&] { return (row = window->rowWidget({set, set->tools.back()})) != nullptr; }, 5))
      << "the copy's row is drawn";
  double x = 0, y = 0;
  ASSERT_TRUE(row->translate_coordinates(*window->outline().get_parent(), 0, 0, x, y));
  EXPECT_GE(y, -1);
  EXPECT_LE(y + row->get_height(), window->outline().get_parent()->get_height() + 1);
}

TEST_F(ToolChestWindowTest, TheButtonsUnderTheOutlineMoveAndDeleteAskingWhereTheyShould) {
  ToolChestWindow::show(*doc, false);
  auto* window = ToolChestWindow::open();
  ASSERT_NE(window, nullptr);
  std::vector<std::pair<std::string, std::string>> alerts;
  Gtk::MessageDialog* last = nullptr;
  window->alertShown = [&](Gtk::MessageDialog& d) {
    alerts.emplace_back(d.property_text().get_value(), d.property_secondary_text().get_value());
    last = &d;
  };
  const auto sets = window->model().sets();
  // The set rows' disclosure triangles say what they do.
  ASSERT_TRUE(test::runUntil([&] { return window->rowWidget(ToolChestModel::ofSet(sets[1])) != nullptr; }, 5));
  GtkWidget* triangle = nullptr;
  std::function<void(GtkWidget*)> find = [&](GtkWidget* w) {
    for (GtkWidget* c = gtk_widget_get_first_child(w); c && !triangle; c = gtk_widget_get_next_sibling(c)) {
      if (std::string_view(gtk_widget_get_css_name(c)) == "expander") triangle = c;
      find(c);
    }
  };
  find(window->rowWidget(ToolChestModel::ofSet(sets[1]))->gobj());
  ASSERT_NE(triangle, nullptr);
  char* mismatch = gtk_test_accessible_check_property(GTK_ACCESSIBLE(triangle), GTK_ACCESSIBLE_PROPERTY_LABEL,
                                                      "Show or hide the set's tools");
  EXPECT_EQ(mismatch, nullptr) << mismatch;
  g_free(mismatch);
  // My Tools cannot be renamed or deleted; the reasons show.
  window->select(ToolChestModel::ofSet(sets[0]));
  EXPECT_FALSE(window->nameField().get_sensitive());
  EXPECT_EQ(window->nameField().get_tooltip_text(), "My Tools can't be renamed");
  EXPECT_FALSE(window->deleteButton().get_sensitive());
  EXPECT_EQ(window->deleteButton().get_tooltip_text(), "My Tools is a fixed set: select a tool to delete it");
  EXPECT_EQ(window->moveButton().get_tooltip_text(), "Select a tool to move it to another set");
  // Move to Set lists the other sets and New Set…; choosing one moves the tool to its end.
  window->select({sets[1], sets[1]->tools[0]});
  EXPECT_EQ(window->moveButton().get_tooltip_text(), "Move the selected tool to another set");
  window->moveButton().popup();
  std::vector<std::string> items;
  auto model = window->moveButton().get_menu_model();
  ASSERT_TRUE(model);
  for (int i = 0; i < model->get_n_items(); ++i) {
    auto section = model->get_item_link(i, Gio::MenuModel::Link::SECTION);
    for (int j = 0; section && j < section->get_n_items(); ++j) {
      auto label = section->get_item_attribute(j, Gio::MenuModel::Attribute::LABEL, Glib::VARIANT_TYPE_STRING);
      items.push_back(Glib::VariantBase::cast_dynamic<Glib::Variant<Glib::ustring>>(label).get());
    }
    items.push_back("--");
  }
  window->moveButton().popdown();
  EXPECT_EQ(items, (std::vector<std::string>{"My Tools", "Takeoff", "--", "New Set\u2026", "--"}));
  window->outline().activate_action("chest.move", Glib::Variant<int>::create(1));
  EXPECT_EQ(window->rows(), (std::vector<std::string>{"My Tools  \u00B7  1", "  Cloud", "Plan  \u00B7  1", "  Window",
                                                      "Takeoff  \u00B7  2", "  Wall", "  Door"}));
  EXPECT_EQ(window->detailTitle().get_text(), "Door");
  // Deleting a set asks, with the count of its tools.
  window->select(ToolChestModel::ofSet(sets[1]));
  window->deleteSelected();
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0], (std::pair<std::string, std::string>{"Delete \u201CPlan\u201D?",
                                                            "Its 1 tool will be removed from the Tool Chest."}));
  last->response(Gtk::ResponseType::ACCEPT);
  test::pump(0.1);
  EXPECT_EQ(window->rows(), (std::vector<std::string>{"My Tools  \u00B7  1", "  Cloud", "Takeoff  \u00B7  2", "  Wall",
                                                      "  Door"}));
  // Moving a tool to a new set asks for its name; a blank name moves nothing.
  window->select({sets[0], sets[0]->tools[0]});
  window->newSet();
  ASSERT_EQ(alerts.size(), 2u);
  EXPECT_EQ(alerts[1], (std::pair<std::string, std::string>{"New Set", "Move \u201CCloud\u201D to a new set named:"}));
  dynamic_cast<Gtk::Entry*>(last->get_message_area()->get_last_child())->set_text("Site");
  last->response(Gtk::ResponseType::ACCEPT);
  test::pump(0.1);
  EXPECT_EQ(window->rows(), (std::vector<std::string>{"My Tools  \u00B7  0", "Takeoff  \u00B7  2", "  Wall", "  Door",
                                                      "Site  \u00B7  1", "  Cloud"}));
  EXPECT_EQ(Settings::toolChest().back()["set"], "Site");
  // Escape applies a name typed but not confirmed.
  window->nameField().set_text("Site cloud");
  window->close();
  EXPECT_EQ(Settings::toolChest().back()["name"], "Site cloud");
}

}  // namespace

namespace {

// Where the preview's labels sit once their text is laid out: at the top, the middle or the bottom of
// their box (y up), never taller than it.
TEST(ToolPreviewLabels, LabelsSitWhereTheirAlignmentSays) {
  test::startGtk();
  struct Case {
    const char* what;
    std::string type;
    Json style;
    std::string valign;
  } cases[] = {
      {"text at the top", "text", Json::object(), "top"},
      {"text at the bottom", "text", {{"valign", "bottom"}, {"align", "right"}}, "bottom"},
      {"stamp in the middle", "stamp", Json::object(), "middle"},
  };
  for (const auto& c : cases) {
    auto plan = ToolChestPreview::plan(Json{{"type", c.type}, {"style", c.style}}, 160, 96);
    const ToolChestPreview::Step* label = nullptr;
    for (const auto& s : plan.steps)
      if (s.kind == ToolChestPreview::Step::Kind::label) label = &s;
    ASSERT_NE(label, nullptr) << c.what;
    const auto box = label->textRect;
    const auto r = ToolPreviewView::labelRect(*label);
    EXPECT_GT(r.height, 6) << c.what;
    EXPECT_LE(r.height, box.height) << c.what;
    EXPECT_EQ(r.x, box.x) << c.what;
    EXPECT_EQ(r.width, box.width) << c.what;
    const double expected = c.valign == "top"      ? box.y + box.height - r.height
                            : c.valign == "bottom" ? box.y
                                                   : box.y + box.height / 2 - r.height / 2;
    EXPECT_NEAR(r.y, expected, 1e-9) << c.what;
  }
  // A comment that wraps counts all its lines.
  auto wrapped = ToolChestPreview::plan(Json{{"type", "text"}, {"preset", {{"contents", "See detail 4 on A-501"}}}}, 160, 96);
  for (const auto& s : wrapped.steps) {
    if (s.kind == ToolChestPreview::Step::Kind::label) {
      EXPECT_GT(ToolPreviewView::labelRect(s).height, 1.8 * s.fontSize) << "two lines";
    }
  }
  // A long comment is cut to its box's height.
  auto plan = ToolChestPreview::plan(
      Json{{"type", "text"}, {"preset", {{"contents", std::string(400, 'x') + " words to wrap and wrap again"}}}}, 160, 96);
  for (const auto& s : plan.steps) {
    if (s.kind == ToolChestPreview::Step::Kind::label) {
      EXPECT_LE(ToolPreviewView::labelRect(s).height, s.textRect.height);
    }
  }
}

}  // namespace
