// Document ▸ Headers & Footers… and Remove Headers & Footers in a real document window with the real
// engine, worked with the X server's pointer and keyboard: the items are disabled in a window without a
// file; on a three-sheet drawing the dialog opens with its default texts, a macro chosen before any
// edit goes to the footer centre, a footer zone typed into changes the preview, typing in the range picks "Sheets", Apply puts the lines on the chosen sheets and
// remembers the choices without the range; Remove takes them away, and a second Remove says there are
// none. A firm standard offers its presets, and when it locks the headers its first preset fills the
// form, which only the range leaves free. File ▸ Combine Files… on a drawing starts its list with the
// drawing's own file.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/commands/PopUpChoice.hpp"
#include "app/doctools/CombineSheet.hpp"
#include "app/doctools/HeaderFooterSheet.hpp"
#include "app/document/Doc.hpp"
#include "tests/support/Capture.hpp"
#include "app/shell/MenuRefresh.hpp"
#include "core/standards/Standards.hpp"
#include "tests/support/EngineRecord.hpp"
#include "tests/support/TempFolder.hpp"
#include "tests/ui/shell/MenuWidgets.hpp"
#include "tests/ui/shell/ShellFixture.hpp"

using namespace quova;
namespace fs = std::filesystem;

namespace {

// The visible window (other than `except`) that shows a label of this text, if any.
Gtk::Window* hfWindowShowing(const std::string& text, Gtk::Window* except) {
  for (auto* w : Gtk::Window::list_toplevels())
    if (w != except && w->get_visible() && test::labelOf(GTK_WIDGET(w->gobj()), text)) return w;
  return nullptr;
}

class HeaderFooterWindow : public test::ShellTest {
 protected:
  void TearDown() override {
    if (auto* shown = PageToolSheet::current()) shown->close();
    test::pump(0.1);
    test::ShellTest::TearDown();
  }
  std::shared_ptr<Doc> open() {
    EXPECT_TRUE(test::commandOutput("node '" QUOVA_SOURCE_DIR "/tests/support/make-sheets.mjs' 3 '" + drawing().string() + "' >/dev/null"));
    auto doc = delegate->newDoc();
    delegate->openIn(*doc, drawing());
    EXPECT_TRUE(test::runUntil([&] { return doc->pageCount() == 3 && doc->isReady(); }, 60));
    doc->window().present();
    EXPECT_TRUE(test::runUntil([&] { return doc->window().is_active(); }, 10));
    return doc;
  }
  // Chooses Document ▸ `title` with the pointer, again when a loaded machine lost the press.
  void choose(test::Input& input, Doc& doc, const std::string& title, const std::function<bool()>& happened) {
    for (int attempt = 0; attempt < 3 && !happened(); ++attempt) {
      ASSERT_TRUE(test::runUntil([&] {
        delegate->menus().refresh();
        return delegate->menus().bar()->enabled(title == "Remove Headers & Footers" ? "removeHeadersFooters" : "headersFooters");
      }, 20));
      GtkWidget* menu = test::openBarMenu(input, GTK_WIDGET(doc.window().gobj()), "Document");
      ASSERT_NE(menu, nullptr);
      GtkWidget* item = test::menuItem(menu, title);
      ASSERT_NE(item, nullptr) << title;
      test::clickWidget(input, *Glib::wrap(item));
      test::runUntil(happened, 10);
    }
    ASSERT_TRUE(happened()) << title;
  }
  // Clicks a field and types `text` into it, again when a loaded machine lost the click or keys.
  void typeInto(test::Input& input, Gtk::Entry& field, const std::string& text) {
    const std::string before = field.get_text();
    for (int attempt = 0; attempt < 3 && std::string(field.get_text()) != before + text; ++attempt) {
      field.set_text(before);
      test::clickWidget(input, field);
      test::runUntil([&] { return field.has_focus(); }, 5);
      field.set_position(-1);
      for (char c : text) {
        input.type(static_cast<unsigned long>(c));
        test::pump(0.03);
      }
      test::runUntil([&] { return std::string(field.get_text()) == before + text; }, 3);
    }
    ASSERT_EQ(std::string(field.get_text()), before + text);
  }
  Json status(Doc& doc) { return test::evaluate(doc, "window.quova.headers.status()").and_then([](const Json& v) {
      return v.is_string() ? json::parse(v.get<std::string>()) : std::optional<Json>(v);
    }).value_or(Json::object()); }
  fs::path drawing() const { return folder.path() / "Plans.pdf"; }
  test::TempFolder folder{"quova-headers"};
};

TEST_F(HeaderFooterWindow, TheDocumentMenuItemsAreDisabledInAWindowWithoutAFile) {
  delegate->buildMenu();
  auto empty = delegate->newDoc();
  empty->window().present();
  ASSERT_TRUE(test::runUntil([&] { return delegate->focusedDoc() == empty && empty->isReady(); }, 30));
  delegate->menus().refresh();
  EXPECT_FALSE(delegate->menus().bar()->enabled("headersFooters"));
  EXPECT_FALSE(delegate->menus().bar()->enabled("removeHeadersFooters"));
}

TEST_F(HeaderFooterWindow, AFooterTypedChangesThePreviewApplyAddsTheLinesAndRemoveTakesThemAway) {
  test::Input input;
  ASSERT_TRUE(input.usable()) << "the X server's test extension";
  delegate->buildMenu();
  auto doc = open();
  choose(input, *doc, "Headers & Footers\u2026", [] { return dynamic_cast<HeadersSheet*>(PageToolSheet::current()) != nullptr; });
  auto* sheet = dynamic_cast<HeadersSheet*>(PageToolSheet::current());
  ASSERT_TRUE(test::runUntil([&] { return sheet->window().is_active() && sheet->zone(5).get_width() > 0; }, 10));

  // Nothing remembered: the default texts, 10 pt, ½ in, markups, all sheets, 1 to 3.
  const char* defaults[] = {"{title}", "", "{date}", "{file}", "Sheet {label} \u00b7 {page} of {pages}", ""};
  for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(std::string(sheet->zone(i).get_text()), defaults[i]) << i;
  EXPECT_EQ(sheet->size().selectedTitle(), "10 pt");
  EXPECT_EQ(sheet->margin().selectedTitle(), "\u00bd in");
  EXPECT_EQ(sheet->mode().selectedTitle(), "As markups (editable)");
  EXPECT_TRUE(sheet->allSheets().get_active());
  EXPECT_EQ(std::string(sheet->from().get_text()) + "-" + std::string(sheet->to().get_text()), "1-3");
  EXPECT_EQ(sheet->preset(), nullptr) << "no firm standard, no presets";

  ASSERT_TRUE(test::runUntil([&] { return sheet->previewsShown() >= 1; }, 30)) << "the first preview";

  // A macro chosen before any zone was edited goes to the end of the footer centre.
  const std::string centre = std::string(defaults[4]) + "{page}";
  for (int attempt = 0; attempt < 3 && std::string(sheet->zone(4).get_text()) != centre; ++attempt) {
    test::clickWidget(input, sheet->macros());
    GtkWidget* popover = nullptr;
    if (!test::runUntil([&] { return (popover = test::shownPopover(GTK_WIDGET(sheet->macros().gobj()))) != nullptr; }, 5)) continue;
    GtkWidget* item = test::menuItem(popover, "Page number");
    ASSERT_NE(item, nullptr);
    test::clickWidget(input, *Glib::wrap(item));
    test::runUntil([&] { return std::string(sheet->zone(4).get_text()) == centre; }, 5);
  }
  EXPECT_EQ(std::string(sheet->zone(4).get_text()), centre);
  sheet->zone(4).set_text(defaults[4]);
  const auto first = sheet->previewBytes();
  const int shown = sheet->previewsShown();
  typeInto(input, sheet->zone(5), "rev");
  ASSERT_TRUE(test::runUntil([&] { return sheet->previewsShown() > shown && sheet->previewBytes() != first; }, 30))
      << "the preview follows the footer typed";
  EXPECT_EQ(sheet->spec()["footerRight"], "rev");
  EXPECT_FALSE(sheet->spec().contains("pages")) << "all sheets send no range";

  typeInto(input, sheet->from(), "2");
  EXPECT_TRUE(sheet->someSheets().get_active()) << "typing in the range picks Sheets";
  EXPECT_EQ(sheet->spec()["pages"], (Json{{"from", 3}, {"to", 3}})) << "from 12 is kept within the three sheets";
  sheet->from().set_text("2");
  EXPECT_EQ(sheet->spec()["pages"], (Json{{"from", 2}, {"to", 3}}));
  if (const char* captures = g_getenv("QUOVA_CAPTURE_DIR")) {
    test::pump(0.5);
    EXPECT_TRUE(test::capturePng(sheet->window(), fs::path(captures) / "headers-footers.png"));
  }

  sheet->apply();
  ASSERT_TRUE(test::runUntil([&] { return status(*doc).value("markups", 0) > 0; }, 30));
  EXPECT_EQ(PageToolSheet::current(), nullptr);
  const Json st = status(*doc);
  EXPECT_EQ(st.value("pages", 0), 2) << st.dump();
  EXPECT_EQ(st.value("markups", 0), 10) << "five zones on each of the two sheets: " << st.dump();
  ASSERT_TRUE(stored.contains("headersSpec"));
  EXPECT_EQ(stored["headersSpec"]["footerRight"], "rev");
  EXPECT_FALSE(stored["headersSpec"].contains("pages")) << "the range is never remembered";

  choose(input, *doc, "Remove Headers & Footers", [&] { return status(*doc).value("markups", -1) == 0; });
  EXPECT_EQ(hfWindowShowing("No headers or footers", &doc->window()), nullptr) << "the removal happened: no alert";

  Gtk::Window* alert = nullptr;
  choose(input, *doc, "Remove Headers & Footers", [&] { return (alert = hfWindowShowing("No headers or footers", &doc->window())) != nullptr; });
  EXPECT_NE(test::labelOf(GTK_WIDGET(alert->gobj()), "This document has no headers or footers that Quova PDF added."), nullptr);
  alert->close();
}

TEST_F(HeaderFooterWindow, AFirmStandardOffersItsPresetsAndALockFillsTheFormFromTheFirst) {
  auto doc = open();
  const Json presets = Json::array({Json{{"name", "Issue"}, {"spec", {{"footerLeft", "ISSUED {date}"}, {"fontSize", 8}}}},
                                    Json{{"name", "Bates"}, {"spec", {{"footerRight", "{bates}"}, {"bates", {{"start", 40}}}}}},
                                    Json{{"name", "No spec"}}});
  Standards::setSourceName("Office");
  struct Cleanup {
    ~Cleanup() {
      Standards::setInstalled(std::nullopt);
      Standards::setSourceName(std::nullopt);
    }
  } cleanup;

  // Locked: the two presets with a spec only, the first one's texts without the default ones, the zone
  // and text controls disabled with the standard's tip, the range free.
  Standards::setInstalled(Json{{"headers", {{"locked", true}, {"presets", presets}}}});
  auto locked = HeadersSheet::make(*doc);
  locked->show(false);
  ASSERT_NE(locked->preset(), nullptr);
  std::vector<std::string> titles;
  for (const auto& item : locked->preset()->items()) titles.push_back(item.title);
  EXPECT_EQ(titles, (std::vector<std::string>{"Issue", "Bates"}));
  EXPECT_EQ(std::string(locked->zone(3).get_text()), "ISSUED {date}");
  EXPECT_EQ(std::string(locked->zone(0).get_text()), "") << "no default texts under a lock";
  EXPECT_EQ(locked->size().selectedTitle(), "8 pt");
  EXPECT_FALSE(locked->zone(3).is_sensitive());
  EXPECT_FALSE(locked->size().is_sensitive());
  EXPECT_EQ(std::string(locked->zone(3).get_tooltip_text()), "Set by Office");
  EXPECT_TRUE(locked->from().is_sensitive());
  EXPECT_TRUE(locked->preset()->is_sensitive());
  locked->preset()->choose(1);
  EXPECT_EQ(std::string(locked->zone(5).get_text()), "{bates}");
  EXPECT_EQ(locked->spec()["bates"]["start"], 40);
  locked->close();

  // Not locked: "Custom" first and chosen, the defaults filled; a preset loads its spec, Custom changes nothing.
  Standards::setInstalled(Json{{"headers", {{"presets", presets}}}});
  auto open = HeadersSheet::make(*doc);
  open->show(false);
  ASSERT_NE(open->preset(), nullptr);
  EXPECT_EQ(open->preset()->selectedTitle(), "Custom");
  EXPECT_EQ(std::string(open->zone(0).get_text()), "{title}");
  EXPECT_TRUE(open->zone(0).is_sensitive());
  open->preset()->choose(2);
  EXPECT_EQ(std::string(open->zone(5).get_text()), "{bates}");
  EXPECT_EQ(std::string(open->zone(0).get_text()), "");
  open->preset()->choose(0);
  EXPECT_EQ(std::string(open->zone(5).get_text()), "{bates}");
  open->close();
}

TEST_F(HeaderFooterWindow, CombineFilesOnADrawingStartsWithTheDrawingsOwnFile) {
  test::Input input;
  ASSERT_TRUE(input.usable()) << "the X server's test extension";
  delegate->buildMenu();
  auto doc = open();
  const auto before = CombineSheet::shown().size();
  for (int attempt = 0; attempt < 3 && CombineSheet::shown().size() == before; ++attempt) {
    GtkWidget* menu = test::openBarMenu(input, GTK_WIDGET(doc->window().gobj()), "File");
    ASSERT_NE(menu, nullptr);
    GtkWidget* item = test::menuItem(menu, "Combine Files\u2026");
    ASSERT_NE(item, nullptr);
    test::clickWidget(input, *Glib::wrap(item));
    test::runUntil([&] { return CombineSheet::shown().size() > before; }, 10);
  }
  ASSERT_GT(CombineSheet::shown().size(), before);
  CombineSheet& sheet = *CombineSheet::shown().back();
  EXPECT_EQ(sheet.files(), (std::vector<fs::path>{drawing()}));
  EXPECT_EQ(sheet.summary().get_text(), "1 file");
  g_signal_emit_by_name(sheet.cancelButton().gobj(), "clicked");
}

}  // namespace
