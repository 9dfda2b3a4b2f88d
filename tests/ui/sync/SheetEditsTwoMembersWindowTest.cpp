// Two members, A and B, with copies of one two-sheet drawing live on the sync server the test starts
// (server/main.mjs on a loopback port), a markup on each sheet. A uses each page tool from its menu with
// the pointer: Insert Blank Page… and Insert Image Pages… reach B with the markup after them moved to the
// same sheet in both copies; Crop Pages… and Draw Crop Box crop A's sheet and leave every markup where
// it was in both; Resize Pages… is refused. Both saved files are then read back with qpdf and every
// markup's sheet and place compared. The same again with the server stopped before each edit and
// started once it is made.
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>

#include "app/document/Doc.hpp"
#include "app/pagetools/BlankPageSheet.hpp"
#include "app/pagetools/CropSheet.hpp"
#include "app/pagetools/ImagePagesSheet.hpp"
#include "app/pagetools/PageToolSheet.hpp"
#include "app/sync/DocSync.hpp"
#include "core/pagetools/CropChoices.hpp"
#include "core/shell/MenuActions.hpp"
#include "core/sync/SyncLink.hpp"
#include "core/sync/SyncSession.hpp"
#include "platform/sync/SyncStore.hpp"
#include "tests/support/Capture.hpp"
#include "tests/support/EngineRecord.hpp"
#include "tests/support/TempFolder.hpp"
#include "tests/ui/document/PointerSheet.hpp"
#include "tests/ui/shell/MenuWidgets.hpp"
#include "tests/ui/shell/ShellFixture.hpp"
#include "tests/ui/sync/SyncTestServer.hpp"

using namespace quova;
namespace fs = std::filesystem;

namespace {

// A markup as a saved file holds it: its sheet (0-based) and its annotation's rectangle.
struct Place {
  long long sheet = -1;
  std::vector<double> rect;
  bool operator==(const Place&) const = default;
};
using Places = std::map<std::string, Place>;

std::string placesText(const Places& places) {
  std::string out;
  for (const auto& [id, p] : places) out += id + "@" + std::to_string(p.sheet) + Json(p.rect).dump() + " ";
  return out;
}

// The markups of a saved file by their annotations' names, read with qpdf --json.
Places savedPlaces(const fs::path& file) {
  Places out;
  const auto text = test::commandOutput("qpdf --json=2 --json-key=pages --json-key=qpdf '" + file.string() + "'");
  if (!text) return out;
  const Json j = Json::parse(*text, nullptr, false);
  if (!j.is_object() || !j["qpdf"].is_array() || j["qpdf"].size() < 2) return out;
  const Json& objects = j["qpdf"][1];
  auto value = [&](const Json& v) -> Json {
    if (v.is_string() && v.get<std::string>().ends_with(" R")) {
      const auto key = "obj:" + v.get<std::string>();
      return objects.contains(key) ? objects[key].value("value", Json()) : Json();
    }
    return v;
  };
  const Json& pages = j["pages"];
  for (std::size_t i = 0; i < pages.size(); ++i) {
    const Json page = value(pages[i]["object"]);
    if (!page.is_object() || !page.contains("/Annots")) continue;
    const Json annots = value(page["/Annots"]);
    if (!annots.is_array()) continue;
    for (const auto& ref : annots) {
      const Json a = value(ref);
      if (!a.is_object() || !a.contains("/NM") || !a["/NM"].is_string()) continue;
      std::string name = a["/NM"].get<std::string>();
      if (name.starts_with("u:") || name.starts_with("b:")) name = name.substr(2);
      Place p;
      p.sheet = static_cast<long long>(i);
      for (const auto& v : value(a["/Rect"])) p.rect.push_back(v.is_number() ? std::round(v.get<double>() * 100) / 100 : 0);
      out[name] = p;
    }
  }
  return out;
}

long long pageOf(Doc& doc, const std::string& id) {
  for (const auto& m : doc.markups())
    if (json::str(m, "id") == id) return json::integer(m, "page").value_or(-1);
  return -1;
}

class SheetEditsTwoMembers : public test::ShellTest {
 protected:
  static void SetUpTestSuite() { ASSERT_EQ(test::unlockTestKeyring(), 0); }

  void SetUp() override {
    test::ShellTest::SetUp();
    for (const auto& s : SyncStore::servers()) SyncStore::forget(s);
    sync.start();
    server = sync.address();
    // The crop dialog opens on margins of its own.
    stored[CropPages::kOptionsKey] = CropPages::options(0, CropPages::unitIndex("in"), "this", CropPages::Fields{36, 36, 36, 36, 0, 0});
  }

  void TearDown() override {
    if (auto* shown = PageToolSheet::current()) shown->close();
    CropPages::forgetDraw();
    test::ShellTest::TearDown();
    for (const auto& s : SyncStore::servers()) SyncStore::forget(s);
    sync.stop();
  }

  fs::path linkedCopy(const std::string& name, const std::string& project) {
    const fs::path file = folder.path() / name / "A-101.pdf";
    fs::create_directories(file.parent_path());
    EXPECT_TRUE(test::makeSheets(file, 2));
    SyncLink link;
    link.server = server;
    link.project = project;
    link.projectName = "Tower A";
    link.path = "A-101.pdf";
    EXPECT_TRUE(SyncLinkFile::save(link, file));
    return file;
  }

  static bool live(Doc& doc) { return doc.statusRightText().find("\u25CF Tower A") != std::string::npos; }
  static bool offline(Doc& doc) { return doc.statusRightText().find("\u25CB Tower A") != std::string::npos; }

  void show(Doc& doc) {
    doc.window().tabs().select(doc);
    doc.window().present();
    ASSERT_TRUE(test::runUntil([&] { return delegate->focusedDoc().get() == &doc && doc.window().is_active(); }, 10));
    delegate->menus().refresh();
  }

  void choose(test::Input& input, Doc& doc, const std::string& menu, const std::string& item) {
    GtkWidget* shown = test::openBarMenu(input, GTK_WIDGET(doc.window().gobj()), menu);
    ASSERT_NE(shown, nullptr) << menu;
    GtkWidget* entry = test::menuItem(shown, item);
    ASSERT_NE(entry, nullptr) << item;
    test::clickWidget(input, *Glib::wrap(entry));
  }

  template <class Dialog>
  Dialog* dialogUp() {
    Dialog* dialog = nullptr;
    EXPECT_TRUE(test::runUntil([&] { return (dialog = dynamic_cast<Dialog*>(PageToolSheet::current())) != nullptr; }, 30))
        << "a dialog up: " << (PageToolSheet::current() != nullptr);
    if (!dialog) return nullptr;
    // A dialog that follows a file panel may open before the window system gave the focus back.
    if (!test::runUntil([&] { return dialog->window().is_active(); }, 5)) dialog->window().present();
    EXPECT_TRUE(test::runUntil([&] { return dialog->window().is_active(); }, 10));
    return dialog;
  }

  // Presses a dialog's button until the dialog goes (a first press may go to a sheet taking the focus).
  static void press(test::Input& input, Gtk::Widget& button) {
    ASSERT_TRUE(test::clickUntil(input, button, [] { return PageToolSheet::current() == nullptr; }, 15));
  }

  static GtkFileChooser* shownFilePanel() {
    for (auto* window : Gtk::Window::list_toplevels())
      if (window->get_visible() && GTK_IS_FILE_CHOOSER(window->gobj())) return GTK_FILE_CHOOSER(window->gobj());
    return nullptr;
  }

  static Gtk::MessageDialog* refusal() {
    Gtk::MessageDialog* shown = nullptr;
    test::runUntil([&] {
      for (auto* w : Gtk::Window::list_toplevels())
        if (auto* d = dynamic_cast<Gtk::MessageDialog*>(w);
            d && d->get_visible() && d->property_text().get_value().raw() == SyncSession::sheetRefusalTitle)
          shown = d;
      return shown != nullptr;
    }, 15);
    return shown;
  }

  fs::path picture() {
    const fs::path file = folder.path() / "site.png";
    GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, 200, 100);
    gdk_pixbuf_fill(pixbuf, 0x2060c0ff);
    EXPECT_TRUE(gdk_pixbuf_save(pixbuf, file.c_str(), "png", nullptr, nullptr));
    g_object_unref(pixbuf);
    return file;
  }

  // A's edit with each page tool in turn, B following, then both files saved and read back.
  void everyTool(bool serverStopped) {
    test::Input input;
    ASSERT_TRUE(input.usable()) << "the X server's test extension";
    delegate->buildMenu();
    const auto [token, project] = sync.member("Ann");
    ASSERT_FALSE(token.empty());
    ASSERT_TRUE(SyncStore::setToken(token, server));
    const fs::path fileA = linkedCopy("a", project);
    const fs::path fileB = linkedCopy("b", project);
    auto b = openActive(fileB, 2);
    ASSERT_TRUE(b);
    auto a = openActive(fileA, 2);
    ASSERT_TRUE(a);
    for (auto* doc : {a.get(), b.get()}) ASSERT_TRUE(test::runUntil([&] { return live(*doc); }, 30)) << doc->statusRightText();
    // A markup on each sheet, made in A and shared with B.
    test::evaluate(*a, R"(window.quova.applyEdits([
        {op: "put", markup: {id: "first", type: "rect", page: 0, geometry: {rect: [100, 100, 200, 160]}}},
        {op: "put", markup: {id: "second", type: "rect", page: 1, geometry: {rect: [120, 300, 260, 380]}}}]), "")");
    ASSERT_TRUE(test::runUntil([&] { return pageOf(*b, "first") == 0 && pageOf(*b, "second") == 1; }, 30));
    // Where a save puts them before any edit of the sheets.
    ASSERT_TRUE(a->save());
    ASSERT_TRUE(test::runUntil([&] { return !a->isDirty(); }, 60));
    const Places before = savedPlaces(fileA);
    ASSERT_EQ(before.size(), 2u) << placesText(before);
    const fs::path png = picture();

    struct Step {
      const char* tool;
      long long sheets;  // A's sheets after it
      bool travels;      // B gets the sheets too
      long long second;  // the sheet of the markup "second" after it, in both copies
    };
    const Step steps[] = {
        {"Insert Blank Page\u2026", 3, true, 2},
        {"Insert Image Pages\u2026", 4, true, 3},
        {"Crop Pages\u2026", 4, false, 3},
        {"Draw Crop Box", 4, false, 3},
        {"Resize Pages\u2026", 4, false, 3},
    };
    long long bSheets = 2;
    for (const auto& step : steps) {
      SCOPED_TRACE(step.tool);
      show(*a);
      // The engine tells of the sheet gone to once it is drawn, which a loaded machine takes a while for.
      a->call(MenuActions::goToScript(0));
      ASSERT_TRUE(test::runUntil([&] { return a->pageIndex() == 0; }, 30));
      if (serverStopped) {
        sync.stop();
        ASSERT_TRUE(test::runUntil([&] { return offline(*a); }, 30)) << a->statusRightText();
      }
      const std::string tool = step.tool;
      if (tool == "Insert Blank Page\u2026") {
        choose(input, *a, "Sheets", tool);
        auto* dialog = dialogUp<BlankPageSheet>();
        ASSERT_NE(dialog, nullptr);
        press(input, dialog->insertButton());
      } else if (tool == "Insert Image Pages\u2026") {
        choose(input, *a, "Sheets", tool);
        GtkFileChooser* panel = nullptr;
        ASSERT_TRUE(test::runUntil([&] { return (panel = shownFilePanel()) != nullptr; }, 10)) << "the open panel";
        ASSERT_TRUE(test::chooseInDialog(panel, png));
        gtk_dialog_response(GTK_DIALOG(panel), GTK_RESPONSE_ACCEPT);
        auto* dialog = dialogUp<ImagePagesSheet>();
        ASSERT_NE(dialog, nullptr);
        press(input, dialog->insertButton());
      } else if (tool == "Crop Pages\u2026") {
        choose(input, *a, "Document", tool);
        auto* dialog = dialogUp<CropSheet>();
        ASSERT_NE(dialog, nullptr);
        press(input, dialog->cropButton());
      } else if (tool == "Draw Crop Box") {
        a->call("window.quova.fit('page')");
        choose(input, *a, "Document", tool);
        ASSERT_TRUE(test::runUntil([&] { return a->tool() == "crop"; }, 10));
        test::PointerSheet sheet(*a, input);
        ASSERT_TRUE(sheet.calibrate());
        sheet.drag(500, 400, 60, 50);
        auto* dialog = dialogUp<CropSheet>();
        ASSERT_NE(dialog, nullptr);
        press(input, dialog->cropButton());
      } else {
        choose(input, *a, "Document", tool);
        auto* dialog = refusal();
        ASSERT_NE(dialog, nullptr) << "the resize is refused";
        if (const char* captures = g_getenv("QUOVA_CAPTURE_DIR"); captures && serverStopped) {
          test::pump(0.5);
          EXPECT_TRUE(test::capturePng(a->window(), fs::path(captures) / "resize-refused-offline.png", 10));
        }
        dialog->response(Gtk::ResponseType::OK);
        test::pump(0.5);
        EXPECT_EQ(PageToolSheet::current(), nullptr) << "no dialog opens";
      }
      ASSERT_TRUE(test::runUntil([&] { return a->pageCount() == step.sheets && pageOf(*a, "second") == step.second; }, 60))
          << a->pageCount() << " sheets, the markup on " << pageOf(*a, "second");
      if (serverStopped && step.travels) {
        ASSERT_TRUE(test::runUntil([&] { return a->statusRightText().find("1 pending") != std::string::npos; }, 20))
            << "one inserted sheet is one change waiting: " << a->statusRightText();
        if (const char* captures = g_getenv("QUOVA_CAPTURE_DIR"); captures && tool == "Insert Blank Page\u2026") {
          test::pump(0.5);
          EXPECT_TRUE(test::capturePng(a->window(), fs::path(captures) / "blank-sheet-pending-offline.png", 10));
        }
      }
      if (serverStopped) sync.start(sync.port());
      if (step.travels) ++bSheets;
      show(*b);
      ASSERT_TRUE(test::runUntil([&] { return b->pageCount() == bSheets && pageOf(*b, "second") == step.second; }, 60))
          << "B: " << b->pageCount() << " sheets, the markup on " << pageOf(*b, "second");
      EXPECT_EQ(pageOf(*b, "first"), 0);
      EXPECT_EQ(pageOf(*a, "first"), 0);
      ASSERT_TRUE(test::runUntil([&] { return live(*a) && a->statusRightText().find("pending") == std::string::npos; }, 30))
          << a->statusRightText();
    }

    // Both saved and read back: every markup on the same sheet and in the same place in both copies,
    // and where it was made.
    for (auto* doc : {a.get(), b.get()}) {
      show(*doc);
      ASSERT_TRUE(doc->save());
      ASSERT_TRUE(test::runUntil([&] { return !doc->isDirty(); }, 60));
    }
    EXPECT_EQ(test::trimmedOutput(test::commandOutput("qpdf --show-npages '" + fileA.string() + "'")), "4");
    EXPECT_EQ(test::trimmedOutput(test::commandOutput("qpdf --show-npages '" + fileB.string() + "'")), "4");
    const Places inA = savedPlaces(fileA);
    const Places inB = savedPlaces(fileB);
    ASSERT_EQ(inA.size(), 2u) << placesText(inA);
    EXPECT_EQ(inA, inB) << "A: " << placesText(inA) << " B: " << placesText(inB);
    EXPECT_EQ(inA.at("first"), before.at("first")) << placesText(inA) << " before: " << placesText(before);
    EXPECT_EQ(inA.at("second"), (Place{3, before.at("second").rect})) << placesText(inA) << " before: " << placesText(before);
    if (const char* captures = g_getenv("QUOVA_CAPTURE_DIR")) {
      test::pump(0.5);
      EXPECT_TRUE(test::capturePng(b->window(), fs::path(captures) / (serverStopped ? "member-b-after-offline-edits.png" : "member-b-after-edits.png"), 10));
    }
  }

  test::TempFolder folder{"quova-sheet-edits-two"};
  test::SyncTestServer sync{folder.path()};
  std::string server;
};

TEST_F(SheetEditsTwoMembers, EachPageToolLeavesEveryMarkupOnTheSameSheetInBothCopiesWhileLive) { everyTool(false); }

TEST_F(SheetEditsTwoMembers, EachPageToolLeavesEveryMarkupOnTheSameSheetInBothCopiesWithTheServerStoppedAndStartedAgain) {
  everyTool(true);
}

}  // namespace
