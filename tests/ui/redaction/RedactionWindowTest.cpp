// Redaction marks in a real document window: a word of a generated drawing selected with the pointer is
// marked through Edit ▸ Mark Text for Redaction, the mark is listed in the Markups List and shown in the
// Properties pane's redaction rows, a colour chosen there reaches the engine with a readable overlay-text
// colour, and after Save the file holds one Redact annotation on that sheet. Apply Redactions… writes a copy
// through the save dialog (refusing the open file itself) that no longer holds the marked word.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "app/commands/DocCommands.hpp"
#include "app/commands/PopUpChoice.hpp"
#include "app/document/Doc.hpp"
#include "app/foundation/WidgetCapture.hpp"
#include "app/inspector/InspectorController.hpp"
#include "app/markups/ListAlert.hpp"
#include "app/redaction/RedactionApplyFlow.hpp"
#include "app/markups/MarkupsListController.hpp"
#include "app/redaction/RedactionPanel.hpp"
#include "app/search/DocSearch.hpp"
#include "app/shell/MainMenuBuilder.hpp"
#include "core/redaction/Redaction.hpp"
#include "core/redaction/RedactionApply.hpp"
#include "platform/web/DocumentSchemeHandler.hpp"
#include "tests/support/EngineRecord.hpp"
#include "tests/support/TempFolder.hpp"
#include "tests/ui/document/PointerSheet.hpp"
#include "tests/ui/shell/MenuWidgets.hpp"
#include "tests/ui/shell/ShellFixture.hpp"

using namespace quova;
namespace fs = std::filesystem;

namespace {

bool redactionMakeDrawing(const fs::path& file, const std::string& options = "") {
  const std::string make = "node '" + std::string(QUOVA_SOURCE_DIR) + "/tests/ui/redaction/make-redact-drawing.mjs' '" +
                           file.string() + "' " + options + " >/dev/null";
  return std::system(make.c_str()) == 0;
}

// The exit status of a shell command, or -1.
int redactionStatus(const std::string& command) {
  int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// With QUOVA_CAPTURE_DIR set, a picture of the widget as it stands, for a look.
void redactionCapture(Gtk::Widget& widget, const char* name) {
  const char* folder = g_getenv("QUOVA_CAPTURE_DIR");
  if (!folder) return;
  test::pump(0.6);
  if (auto texture = WidgetCapture::texture(widget)) texture->save_to_png((fs::path(folder) / name).string());
}

// The engine's recorded calls of this name, their arguments in order.
std::vector<Json> redactionCalls(Doc& doc, const std::string& name) {
  std::vector<Json> out;
  for (const auto& c : test::recordedCalls(doc))
    if (json::str(c, "name") == name) out.push_back(c.value("args", Json::array()));
  return out;
}

// The file dialog shown now, if any.
GtkFileChooser* redactionFileDialog() {
  for (auto* window : Gtk::Window::list_toplevels())
    if (window->get_visible() && GTK_IS_FILE_CHOOSER(window->gobj())) return GTK_FILE_CHOOSER(window->gobj());
  return nullptr;
}

// The file dialog asks before it names a file that exists; answered "Replace", as a user choosing the
// drawing itself would.
bool redactionReplaceInDialog() {
  GtkWidget* question = nullptr;
  test::runUntil([&] {
    for (auto* window : Gtk::Window::list_toplevels())
      if (window->get_visible() && GTK_IS_MESSAGE_DIALOG(window->gobj())) question = GTK_WIDGET(window->gobj());
    return question != nullptr;
  }, 10);
  if (question) gtk_dialog_response(GTK_DIALOG(question), GTK_RESPONSE_ACCEPT);
  return question != nullptr;
}

// The check or radio button titled `label` within `root`.
Gtk::CheckButton* redactionCheck(Gtk::Widget& root, const std::string& label) {
  if (auto* check = dynamic_cast<Gtk::CheckButton*>(&root); check && std::string(check->get_label()) == label) return check;
  for (auto* child = root.get_first_child(); child; child = child->get_next_sibling())
    if (auto* found = redactionCheck(*child, label)) return found;
  return nullptr;
}

class RedactionWindow : public test::ShellTest {
 protected:
  // The generated drawing written to `file` and open in an active window of its own, with the menus
  // built; none when it could not be made, read or shown.
  std::shared_ptr<Doc> openDrawing(const fs::path& file, const std::string& options = "") {
    if (!redactionMakeDrawing(file, options)) {
      ADD_FAILURE() << "the drawing is made";
      return nullptr;
    }
    delegate->buildMenu();
    return openActive(file);
  }

  // A mark over SECRET (36 pt from x = 100 on the line y = 400) placed through the engine; whether it
  // made Apply Redactions… available.
  bool markSecret(Doc& doc) {
    auto placed = std::make_shared<bool>(false);
    doc.pageAsync("return window.quova.redact.mark(m)", Json{{"m", {{"page", 0}, {"rect", {95, 388, 252, 440}}}}},
                  [placed](std::optional<Json> value, std::optional<std::string>) { *placed = value.has_value(); });
    return test::runUntil([&] { return *placed && app->get_action_enabled("applyRedactions"); }, 20);
  }
};

TEST_F(RedactionWindow, AWordSelectedWithThePointerIsMarkedStyledAndSavedAsARedactAnnotation) {
  test::TempFolder dir{"quova-redaction"};
  const fs::path file = dir / "Plan.pdf";
  auto doc = openDrawing(file);
  ASSERT_TRUE(doc);
  auto enabled = [&](const char* action) -> bool { return app->get_action_enabled(action); };
  EXPECT_TRUE(test::runUntil([&] { return enabled("markArea"); }, 10)) << "a drawing with a file enables Mark Area";
  EXPECT_FALSE(enabled("markRedactionText")) << "nothing is selected yet";
  EXPECT_FALSE(enabled("markSearch")) << "no search is shown";
  doc->call("window.quova.fit('page')");
  test::pump(1.0);

  // The word SECRET (36 pt from x = 100 on the line y = 400) selected with the pointer, from just
  // before its first letter to inside its last.
  test::Input input;
  ASSERT_TRUE(input.usable()) << "the X server's test extension is needed";
  test::PointerSheet sheet(*doc, input);
  ASSERT_TRUE(sheet.calibrate());
  ASSERT_TRUE(sheet.measure());
  for (int attempt = 0; attempt < 3 && doc->commands().selectedText().find("SECRET") == std::string::npos; ++attempt) {
    sheet.drag(101, 412, 243, 412);
    test::runUntil([&] { return doc->commands().selectedText().find("SECRET") != std::string::npos; }, 5);
  }
  ASSERT_NE(doc->commands().selectedText().find("SECRET"), std::string::npos)
      << doc->commands().selectedText() << " | page: "
      << test::evaluate(*doc, "JSON.stringify([getSelection().toString(), document.querySelector('#stage')?.dataset.tool, "
                              "[...document.querySelectorAll('.text-layer span')].map((s) => [s.textContent, "
                              "JSON.stringify(s.getBoundingClientRect())])])").value_or(Json()).dump();
  EXPECT_EQ(doc->commands().selectedText().find("KEEP"), std::string::npos) << doc->commands().selectedText();
  ASSERT_TRUE(test::runUntil([&] { return enabled("markRedactionText"); }, 10)) << "selected text enables the item";

  // Edit ▸ Mark Text for Redaction, with the pointer; a press a loaded machine loses is made again.
  for (int press = 0; press < 3 && redactionCalls(*doc, "redact.markText").empty(); ++press) {
    GtkWidget* edit = test::openBarMenu(input, GTK_WIDGET(doc->window().gobj()), "Edit");
    ASSERT_NE(edit, nullptr) << "the Edit menu opens";
    GtkWidget* item = test::menuItem(edit, "Mark Text for Redaction");
    ASSERT_NE(item, nullptr) << "the Edit menu holds the item";
    ASSERT_TRUE(test::runUntil([&] { return gtk_widget_get_mapped(item); }, 5));
    if (press == 0) redactionCapture(*Glib::wrap(edit), "redaction-edit-menu.png");
    test::clickWidget(input, *Glib::wrap(item));
    test::runUntil([&] { return !redactionCalls(*doc, "redact.markText").empty(); }, 5);
  }
  const auto marked = redactionCalls(*doc, "redact.markText");
  ASSERT_EQ(marked.size(), 1u);
  EXPECT_EQ(marked[0], Json::array({Json::object()})) << "a window without a remembered redaction style sends none";

  // The mark in the model, in the Markups List and selected, shown in the Properties pane.
  Json mark;
  ASSERT_TRUE(test::runUntil([&] {
    const Json* found = test::markupOfType(doc->markups(), "redact");
    if (found) mark = *found;
    return found != nullptr;
  }, 10));
  const std::string id = json::str(mark, "id").value_or("");
  const Json geometry = Json::parse(json::str(mark, "geometryText").value_or("{}"), nullptr, false);
  const Json rect = geometry.is_object() ? geometry.value("rect", Json()) : Json();
  ASSERT_TRUE(rect.is_array() && rect.size() == 4) << mark.dump();
  EXPECT_GT(rect[0].get<double>(), 95);
  EXPECT_GT(rect[2].get<double>(), 240) << "the mark covers SECRET";
  EXPECT_LT(rect[2].get<double>(), 320) << "and not KEEP";
  EXPECT_TRUE(test::runUntil([&] {
    for (const auto& r : doc->list().model().all())
      if (json::str(r, "id") == id) return true;
    return false;
  }, 10)) << "the Markups List lists the mark";
  auto& pane = doc->inspector();
  ASSERT_TRUE(test::runUntil([&] { return pane.rowShown("redactionColour"); }, 10)) << pane.title();
  for (const char* key : {"redaction", "redactionNote"}) EXPECT_TRUE(pane.rowShown(key)) << key;
  EXPECT_FALSE(pane.rowShown("stroke"));
  RedactionPanel& panel = pane.redaction();
  EXPECT_EQ(panel.colour().selectedTitle(), "Black") << "a mark without a fill shows Black";
  EXPECT_EQ(panel.text().get_text(), "");
  EXPECT_TRUE(redactionCalls(*doc, "setStyle").empty()) << "showing the mark sends nothing";
  // The menus follow the model on their next refresh.
  EXPECT_TRUE(test::runUntil([&] { return enabled("applyRedactions"); }, 10)) << "a mark makes Apply available";

  // "Yellow" chosen in the pane's colour menu with the pointer.
  PopUpChoice& colours = panel.colour();
  std::size_t yellow = colours.items().size();
  for (std::size_t i = 0; i < colours.items().size(); ++i)
    if (colours.items()[i].title == "Yellow") yellow = i;
  ASSERT_LT(yellow, colours.items().size()) << "the colours offer Yellow";
  auto rowShown = [&] { return colours.pictureRow(yellow) && colours.pictureRow(yellow)->get_mapped(); };
  for (int press = 0; press < 3 && colours.selectedTitle() != "Yellow"; ++press) {
    if (!rowShown()) {
      test::clickWidget(input, colours);
      ASSERT_TRUE(test::runUntil(rowShown, 5)) << "the colour menu opens";
      test::pump(0.3);
      if (press == 0) redactionCapture(*colours.get_popover(), "redaction-colour-menu.png");
    }
    test::clickWidget(input, *colours.pictureRow(yellow));
    test::runUntil([&] { return colours.selectedTitle() == "Yellow"; }, 5);
  }
  ASSERT_EQ(colours.selectedTitle(), "Yellow");
  std::vector<Json> styled;
  ASSERT_TRUE(test::runUntil([&] { return !(styled = redactionCalls(*doc, "setStyle")).empty(); }, 10));
  ASSERT_TRUE(styled.back().is_array() && !styled.back().empty()) << styled.back().dump();
  EXPECT_EQ(styled.back()[0], (Json{{"fill", "#FFD426"}, {"color", "#16181D"}}));
  ASSERT_TRUE(test::runUntil([&] {
    const Json* m = test::markupOfType(doc->markups(), "redact");
    return m && json::str((*m)["style"], "fill") == "#FFD426";
  }, 10)) << "the engine's model takes the fill";
  redactionCapture(pane.view(), "redaction-panel.png");

  // Saved: the file holds one Redact annotation on the sheet, with its text still there.
  app->activate_action("saveDocument");
  ASSERT_TRUE(test::runUntil([&] { return !doc->isDirty(); }, 30));
  const std::string popplerCount =
      "/usr/bin/python3 -c \"import gi, sys; gi.require_version('Poppler', '0.18'); from gi.repository import Poppler; "
      "d = Poppler.Document.new_from_file('file://' + sys.argv[1], None); sys.exit(len(d.get_page(0).get_annot_mapping()))\" '" +
      file.string() + "'";
  EXPECT_EQ(redactionStatus(popplerCount), 1) << "one annotation on the sheet";
  const std::string subtypes = "qpdf --qdf --object-streams=disable '" + file.string() + "' - | grep -a -c '/Subtype /Redact'";
  auto counted = test::commandOutput(subtypes);
  ASSERT_TRUE(counted.has_value());
  EXPECT_EQ(*counted, "1\n") << "written as a Redact annotation";
  auto text = test::commandOutput("pdftotext '" + file.string() + "' -");
  ASSERT_TRUE(text.has_value());
  EXPECT_NE(text->find("SECRET"), std::string::npos) << "marking removes nothing";
}

TEST_F(RedactionWindow, SearchHitsAreCountedAndMarkedAndMarkAreaArmsTheToolForADraggedArea) {
  test::TempFolder dir{"quova-redaction-search"};
  const fs::path file = dir / "Plan.pdf";
  auto doc = openDrawing(file);
  ASSERT_TRUE(doc);
  auto* bar = delegate->menus().bar();
  ASSERT_NE(bar, nullptr);
  auto enabled = [&](const char* action) -> bool { return app->get_action_enabled(action); };
  auto marks = [&] {
    long long n = 0;
    for (const auto& m : doc->markups()) n += json::str(m, "type") == "redact";
    return n;
  };

  // The find pane's search of KEEP: one text hit titles and enables the item, which marks it.
  doc->search().controller().run("KEEP");
  ASSERT_TRUE(test::runUntil([&] { return enabled("markSearch"); }, 20)) << "the hit enables the item";
  EXPECT_EQ(bar->title("markSearch").value_or(""), "Mark 1 Search Result for Redaction");
  app->activate_action("markSearch");
  ASSERT_TRUE(test::runUntil([&] { return marks() == 1; }, 20)) << "the engine marks the hit";
  EXPECT_EQ(redactionCalls(*doc, "redact.markSearch").size(), 1u);
  EXPECT_TRUE(test::runUntil([&] { return enabled("applyRedactions") && bar->title("applyRedactions") == "Apply Redactions\u2026"; }, 10));

  // Mark Area arms the tool and gives the drawing the keys; an area dragged with the pointer is a mark.
  doc->call("window.quova.fit('page')");
  test::pump(1.0);
  app->activate_action("markArea");
  ASSERT_TRUE(test::runUntil([&] { return !redactionCalls(*doc, "setTool").empty(); }, 10));
  EXPECT_EQ(redactionCalls(*doc, "setTool").back(), Json::array({"redact", Json{{"sticky", false}, {"style", Json::object()}}}));
  EXPECT_TRUE(test::runUntil([&] { return doc->drawingHasFocus(); }, 5)) << "the drawing has the keyboard";
  test::Input input;
  ASSERT_TRUE(input.usable()) << "the X server's test extension is needed";
  test::PointerSheet sheet(*doc, input);
  ASSERT_TRUE(sheet.calibrate());
  ASSERT_TRUE(sheet.measure());
  sheet.drag(450, 150, 600, 250);
  ASSERT_TRUE(test::runUntil([&] { return marks() == 2; }, 10)) << "the dragged area is a mark";
  EXPECT_TRUE(test::runUntil([&] { return bar->title("applyRedactions") == "Apply 2 Redactions\u2026"; }, 10));
  EXPECT_TRUE(enabled("applyRedactions")) << "a mark makes Apply available";
}

TEST_F(RedactionWindow, ApplyConfirmsRefusesTheOpenFileAndSavesARedactedCopy) {
  test::TempFolder dir{"quova-redaction-apply"};
  const fs::path file = dir / "Plan.pdf";
  fs::create_directories(dir / "sub");
  auto doc = openDrawing(file);
  ASSERT_TRUE(doc);
  ASSERT_TRUE(markSecret(*doc));
  test::Input input;
  ASSERT_TRUE(input.usable()) << "the X server's test extension is needed";

  // The confirmation, answered "Apply Redactions…" for a new file; the save dialog proposes a name beside
  // the drawing, and the drawing itself, reached through a roundabout path, is refused.
  auto confirm = [&] {
    app->activate_action("applyRedactions");
    ListAlert* alert = nullptr;
    EXPECT_TRUE(test::runUntil([&] { return (alert = RedactionApplyFlow::shownAlert()) && alert->window().get_mapped(); }, 20));
    return alert;
  };
  ListAlert* alert = confirm();
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ(alert->title(), "Apply 1 redaction on 1 sheet?");
  ASSERT_EQ(alert->buttonCount(), 2u);
  EXPECT_EQ(alert->button(0).get_label(), "Apply Redactions\u2026");
  redactionCapture(alert->window(), "redaction-apply-confirm.png");
  GtkFileChooser* dialog = nullptr;
  ASSERT_TRUE(test::clickUntil(input, alert->button(0), [&] { return (dialog = redactionFileDialog()) != nullptr; }));
  EXPECT_STREQ(gtk_file_chooser_get_current_name(dialog), "Plan redacted.pdf");
  ASSERT_TRUE(test::chooseInDialog(dialog, dir / "sub" / ".." / "Plan.pdf"));
  gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
  ASSERT_TRUE(redactionReplaceInDialog()) << "the dialog asks before naming a file that exists";
  ASSERT_TRUE(test::runUntil([&] { return (alert = RedactionApplyFlow::shownAlert()) != nullptr; }, 20));
  EXPECT_EQ(alert->title(), "Choose another name");
  EXPECT_EQ(alert->buttonCount(), 1u);
  ASSERT_TRUE(test::clickUntil(input, alert->button(0), [&] { return RedactionApplyFlow::shownAlert() == nullptr; }));
  EXPECT_TRUE(redactionCalls(*doc, "redact.apply").empty()) << "nothing is written";

  // Again, with a new name: the copy is written without SECRET, the result says what went, and the
  // document keeps its mark.
  alert = confirm();
  ASSERT_NE(alert, nullptr);
  dialog = nullptr;
  ASSERT_TRUE(test::clickUntil(input, alert->button(0), [&] { return (dialog = redactionFileDialog()) != nullptr; }));
  const fs::path copy = dir / "Plan redacted.pdf";
  ASSERT_TRUE(test::chooseInDialog(dialog, copy));
  gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
  ASSERT_TRUE(test::runUntil([&] {
    alert = RedactionApplyFlow::shownAlert();
    return alert && alert->title() == "Redacted copy saved";
  }, 60));
  ASSERT_EQ(alert->buttonCount(), 3u);
  EXPECT_EQ(alert->button(1).get_label(), "Show in Folder");
  redactionCapture(alert->window(), "redaction-apply-result.png");
  auto text = test::commandOutput("pdftotext '" + copy.string() + "' -");
  ASSERT_TRUE(text.has_value()) << "the copy is a PDF";
  EXPECT_EQ(text->find("SECRET"), std::string::npos) << *text;
  EXPECT_NE(text->find("KEEP"), std::string::npos) << *text;
  EXPECT_FALSE(doc->schemes().exportTarget.has_value()) << "the export target served once";
  // "Open Copy" opens the copy in a window of its own.
  auto copyOpen = [&] {
    for (const auto& d : delegate->docs())
      if (d && d->url() && Redaction::sameFile(*d->url(), copy)) return true;
    return false;
  };
  ASSERT_TRUE(test::clickUntil(input, alert->button(0), [&] { return RedactionApplyFlow::shownAlert() == nullptr; }));
  EXPECT_TRUE(test::runUntil(copyOpen, 30)) << "the copy is open";
  EXPECT_EQ(Redaction::marks(doc->markups()).size(), 1u) << "the document keeps its mark";
  auto original = test::commandOutput("pdftotext '" + file.string() + "' -");
  ASSERT_TRUE(original.has_value());
  EXPECT_NE(original->find("SECRET"), std::string::npos) << "the drawing itself is unchanged";
}

TEST_F(RedactionWindow, ReplacingTheOriginalRedactsTheFileItselfAndSaysTheBackupStays) {
  test::TempFolder dir{"quova-redaction-replace"};
  const fs::path file = dir / "Plan.pdf";
  auto doc = openDrawing(file);
  ASSERT_TRUE(doc);
  ASSERT_TRUE(markSecret(*doc));
  test::Input input;
  ASSERT_TRUE(input.usable()) << "the X server's test extension is needed";

  app->activate_action("applyRedactions");
  ListAlert* alert = nullptr;
  ASSERT_TRUE(test::runUntil([&] { return (alert = RedactionApplyFlow::shownAlert()) && alert->window().get_mapped(); }, 20));
  Gtk::CheckButton* replace = redactionCheck(alert->window(), std::string(Redaction::replaceTitle));
  Gtk::CheckButton* newFile = redactionCheck(alert->window(), std::string(Redaction::newFileTitle));
  ASSERT_TRUE(replace && newFile);
  EXPECT_TRUE(newFile->get_active()) << "a new file is the default";
  ASSERT_TRUE(test::clickUntil(input, *replace, [&] { return replace->get_active(); }));
  EXPECT_FALSE(newFile->get_active()) << "the two choices are one group";
  ASSERT_TRUE(test::clickUntil(input, alert->button(0), [&] {
    alert = RedactionApplyFlow::shownAlert();
    return alert && alert->title() == "Redactions applied";
  }, 60));
  EXPECT_EQ(alert->buttonCount(), 1u);
  EXPECT_EQ(redactionFileDialog(), nullptr) << "replacing asks for no file";
  auto text = test::commandOutput("pdftotext '" + file.string() + "' -");
  ASSERT_TRUE(text.has_value());
  EXPECT_EQ(text->find("SECRET"), std::string::npos) << *text;
  EXPECT_NE(text->find("KEEP"), std::string::npos) << *text;
  EXPECT_TRUE(fs::exists(dir / ".quova" / "Plan.pdf.bak")) << "the backup the result names";
  EXPECT_TRUE(test::runUntil([&] { return Redaction::marks(doc->markups()).empty(); }, 20)) << "the window shows the redacted file";
  ASSERT_TRUE(test::clickUntil(input, alert->button(0), [&] { return RedactionApplyFlow::shownAlert() == nullptr; }));
}

TEST_F(RedactionWindow, ApplyingTakesTheRemovedLettersOutOfTheEmbeddedFontAndSaysSo) {
  test::TempFolder dir{"quova-redaction-font"};
  const fs::path file = dir / "Plan.pdf";
  auto doc = openDrawing(file, "--embedded");
  ASSERT_TRUE(doc);
  const std::string outlines = "node '" + std::string(QUOVA_SOURCE_DIR) + "/tests/ui/redaction/font-outlines.mjs' '" +
                               file.string() + "' SECRKPT";
  EXPECT_EQ(test::commandOutput(outlines), "S:1\nE:1\nC:1\nR:1\nK:1\nP:1\nT:1\n") << "the drawing's font draws every letter";
  ASSERT_TRUE(markSecret(*doc));
  test::Input input;
  ASSERT_TRUE(input.usable()) << "the X server's test extension is needed";

  app->activate_action("applyRedactions");
  ListAlert* alert = nullptr;
  ASSERT_TRUE(test::runUntil([&] { return (alert = RedactionApplyFlow::shownAlert()) && alert->window().get_mapped(); }, 20));
  Gtk::CheckButton* replace = redactionCheck(alert->window(), std::string(Redaction::replaceTitle));
  ASSERT_TRUE(replace);
  ASSERT_TRUE(test::clickUntil(input, *replace, [&] { return replace->get_active(); }));
  ASSERT_TRUE(test::clickUntil(input, alert->button(0), [&] {
    alert = RedactionApplyFlow::shownAlert();
    return alert && alert->title() == "Redactions applied";
  }, 60));
  // S, C, R and T showed only in SECRET; E shows in KEEP too.
  EXPECT_NE(alert->text().find("Removed 6 characters of text"), std::string::npos) << alert->text();
  EXPECT_NE(alert->text().find(". 4 letter shapes taken out of 1 font (DejaVuSans"), std::string::npos) << alert->text();
  EXPECT_EQ(alert->text().find("stay in"), std::string::npos) << alert->text();
  redactionCapture(alert->window(), "redaction-font-subset-result.png");
  EXPECT_EQ(test::commandOutput(outlines), "S:0\nE:1\nC:0\nR:0\nK:1\nP:1\nT:0\n");
  EXPECT_EQ(redactionStatus("qpdf --check '" + file.string() + "' >/dev/null"), 0);
  auto text = test::commandOutput("pdftotext '" + file.string() + "' -");
  ASSERT_TRUE(text.has_value());
  EXPECT_EQ(text->find("SECRET"), std::string::npos) << *text;
  EXPECT_NE(text->find("KEEP"), std::string::npos) << *text;
  ASSERT_TRUE(test::clickUntil(input, alert->button(0), [&] { return RedactionApplyFlow::shownAlert() == nullptr; }));
}

}  // namespace
