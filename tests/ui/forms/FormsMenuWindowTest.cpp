// The Forms menu in a real document window: a form filled with the pointer and the keys (and a Greek
// value) is exported as FDF through the save panel's format choice, cleared through Clear Form… and
// imported again; its JSON export is JSON to Python; data of another form fills nothing and says so;
// Highlight Fields reaches every open window; and Flatten Form… followed by Save leaves no fields.
#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/document/Doc.hpp"
#include "app/forms/DocForms.hpp"
#include "app/foundation/WidgetCapture.hpp"
#include "core/forms/FormData.hpp"
#include "core/forms/FormState.hpp"
#include "tests/support/EngineRecord.hpp"
#include "tests/support/TempFolder.hpp"
#include "tests/ui/document/PointerSheet.hpp"
#include "tests/ui/shell/MenuWidgets.hpp"
#include "tests/ui/shell/ShellFixture.hpp"

using namespace quova;
namespace fs = std::filesystem;

namespace {

bool formsMenuMakeForm(const fs::path& file) {
  const std::string make = "node '" + std::string(QUOVA_SOURCE_DIR) + "/engine/testkit/formPdf.mjs' '" + file.string() + "'";
  return std::system(make.c_str()) == 0;
}

std::string formsMenuRead(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The file panel shown now, if any.
GtkFileChooser* formsMenuPanel() {
  for (auto* window : Gtk::Window::list_toplevels())
    if (window->get_visible() && GTK_IS_FILE_CHOOSER(window->gobj())) return GTK_FILE_CHOOSER(window->gobj());
  return nullptr;
}

// The alert or question shown now with this message, if any.
Gtk::MessageDialog* formsMenuDialog(const std::string& message) {
  for (auto* w : Gtk::Window::list_toplevels())
    if (auto* d = dynamic_cast<Gtk::MessageDialog*>(w); d && d->get_visible() && std::string(d->property_text().get_value()) == message)
      return d;
  return nullptr;
}

// The drop-down below `root` that offers this item.
GtkWidget* formsMenuDropDown(GtkWidget* root, const char* item) {
  if (GTK_IS_DROP_DOWN(root)) {
    GListModel* items = gtk_drop_down_get_model(GTK_DROP_DOWN(root));
    for (guint i = 0; items && GTK_IS_STRING_LIST(items) && i < g_list_model_get_n_items(items); i++)
      if (std::string_view(gtk_string_list_get_string(GTK_STRING_LIST(items), i)) == item) return root;
  }
  for (GtkWidget* c = gtk_widget_get_first_child(root); c; c = gtk_widget_get_next_sibling(c))
    if (GtkWidget* found = formsMenuDropDown(c, item)) return found;
  return nullptr;
}

// With QUOVA_CAPTURE_DIR set, a picture of the widget as it stands, for a look.
void formsMenuCapture(GtkWidget* widget, const char* name) {
  const char* folder = g_getenv("QUOVA_CAPTURE_DIR");
  if (!folder || !widget) return;
  test::pump(0.6);
  if (auto texture = WidgetCapture::texture(*Glib::wrap(widget))) texture->save_to_png((fs::path(folder) / name).string());
}

Json formsMenuValues(Doc& doc) {
  auto values = test::evaluate(doc, "window.quova.getFormValues()");
  return values ? *values : Json();
}

// The form fields poppler finds on every page of a file.
int formsMenuPopplerFields(const fs::path& file) {
  const std::string count = "/usr/bin/python3 -c \"import gi, sys; gi.require_version('Poppler', '0.18'); "
                            "from gi.repository import Poppler; d = Poppler.Document.new_from_file('file://' + sys.argv[1], None); "
                            "sys.exit(min(99, sum(len(d.get_page(i).get_form_field_mapping()) for i in range(d.get_n_pages()))))\" '" +
                            file.string() + "'";
  int status = std::system(count.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class FormsMenuWindow : public test::ShellTest {
 protected:
  // Runs a menu command and waits for its file panel.
  GtkFileChooser* panelOf(const char* command) {
    app->activate_action(command);
    GtkFileChooser* panel = nullptr;
    test::runUntil([&] { return (panel = formsMenuPanel()) != nullptr; }, 10);
    return panel;
  }
  // Runs a menu command and answers its question with the button.
  bool confirm(const char* command, const std::string& message) {
    app->activate_action(command);
    Gtk::MessageDialog* dialog = nullptr;
    if (!test::runUntil([&] { return (dialog = formsMenuDialog(message)) != nullptr; }, 10)) return false;
    dialog->response(Gtk::ResponseType::OK);
    return true;
  }
  void exportAs(const fs::path& file, const char* format) {
    GtkFileChooser* panel = panelOf("exportFormData");
    ASSERT_NE(panel, nullptr) << "the export panel opens";
    EXPECT_STREQ(gtk_file_chooser_get_current_name(panel), "Transmittal data.json");
    formsMenuCapture(GTK_WIDGET(panel), "forms-export-panel.png");
    EXPECT_STREQ(gtk_file_chooser_get_choice(panel, "format"), "json") << "JSON is chosen at first";
    // Chosen in the panel's drop-down, as the user does.
    GtkWidget* formats = formsMenuDropDown(GTK_WIDGET(panel), "FDF (Acrobat)");
    ASSERT_NE(formats, nullptr) << "the panel offers the format";
    gtk_drop_down_set_selected(GTK_DROP_DOWN(formats), std::string_view(format) == "fdf" ? 1 : 0);
    ASSERT_STREQ(gtk_file_chooser_get_choice(panel, "format"), format);
    gtk_file_chooser_set_current_name(panel, file.c_str());
    test::pump(0.2);
    gtk_dialog_response(GTK_DIALOG(panel), GTK_RESPONSE_ACCEPT);
  }
  void importFrom(const fs::path& file) {
    GtkFileChooser* panel = panelOf("importFormData");
    ASSERT_NE(panel, nullptr) << "the import panel opens";
    auto chosen = Gio::File::create_for_path(file.string());
    // The file is chosen once the panel has listed its folder.
    ASSERT_TRUE(test::runUntil([&] {
      gtk_file_chooser_set_file(panel, chosen->gobj(), nullptr);
      test::pump(0.1);
      GFile* now = gtk_file_chooser_get_file(panel);
      bool same = now && g_file_equal(now, chosen->gobj());
      if (now) g_object_unref(now);
      return same;
    }, 10)) << "the import panel shows " << file;
    gtk_dialog_response(GTK_DIALOG(panel), GTK_RESPONSE_ACCEPT);
  }
};

TEST_F(FormsMenuWindow, FormDataGoesOutAsFdfAndJsonComesBackAfterClearAndFlattenLeavesNoFields) {
  test::TempFolder dir{"quova-forms-menu"};
  const fs::path file = dir / "Transmittal.pdf";
  ASSERT_TRUE(formsMenuMakeForm(file));
  delegate->buildMenu();
  auto doc = delegate->newDoc();
  delegate->openIn(*doc, file);
  ASSERT_TRUE(loaded(*doc));
  ASSERT_TRUE(test::runUntil([&] { return doc->forms().state().fieldCount == 14; }, 30));
  doc->window().present();
  ASSERT_TRUE(test::runUntil([&] { return delegate->focusedDoc() == doc; }, 10));
  auto enabled = [&](const char* action) -> bool { return app->get_action_enabled(action); };
  ASSERT_TRUE(test::runUntil([&] { return enabled("clearForm"); }, 10)) << "a form enables the Forms menu";
  doc->call("window.quova.fit('page')");
  test::pump(1.0);

  // Typed on the sheet: the Name field (150–450 × 700–720), then the next field after Tab.
  test::Input input;
  ASSERT_TRUE(input.usable()) << "the X server's test extension is needed";
  test::PointerSheet sheet(*doc, input);
  ASSERT_TRUE(sheet.calibrate());
  ASSERT_TRUE(sheet.measure());
  sheet.click(300, 710);
  ASSERT_TRUE(test::runUntil([&] { return doc->forms().state().focusedField.has_value(); }, 10));
  EXPECT_TRUE(test::runUntil([&] { return !enabled("undo") && !enabled("selectAll") && !enabled("duplicateSelection"); }, 10))
      << "the page commands leave the keys to the field";
  auto focusedName = [&]() -> std::string {
    const auto& field = doc->forms().state().focusedField;
    return field ? json::str(*field, "name").value_or("") : std::string();
  };
  for (auto key : {XK_a, XK_d, XK_a}) input.type(key);
  input.type(XK_Tab);
  ASSERT_TRUE(test::runUntil([&] { return focusedName() == "Attention"; }, 10)) << focusedName();
  for (auto key : {XK_b, XK_o}) input.type(key);
  input.type(XK_Tab);
  ASSERT_TRUE(test::runUntil([&] { return focusedName() == "Project"; }, 10)) << focusedName();
  // Greek is typed through the engine: the test keyboard has no Greek keys.
  doc->call("window.quova.setFormValues({ Project: '\u03A0\u03CD\u03C1\u03B3\u03BF\u03C2', Checked: true })");
  ASSERT_TRUE(test::runUntil([&] { return json::str(formsMenuValues(*doc), "Project").value_or("") != ""; }, 10));
  const Json filled = formsMenuValues(*doc);
  ASSERT_EQ(json::str(filled, "Name"), "ada") << filled.dump();
  ASSERT_EQ(json::str(filled, "Attention"), "bo") << filled.dump();

  // Exported as FDF: chosen in the panel, so the proposed ".json" becomes ".fdf".
  exportAs(dir / "values.json", "fdf");
  const fs::path fdf = dir / "values.fdf";
  ASSERT_TRUE(test::runUntil([&] { return fs::exists(fdf); }, 20)) << "the FDF file is written under its own extension";
  EXPECT_FALSE(fs::exists(dir / "values.json"));
  const std::string fdfText = formsMenuRead(fdf);
  EXPECT_TRUE(fdfText.starts_with("%FDF-1.2\n")) << fdfText.substr(0, 40);
  EXPECT_NE(fdfText.find("/T (Project) /V <FEFF03A003CD03C103B303BF03C2>"), std::string::npos) << fdfText;
  EXPECT_NE(fdfText.find("/T (Name) /V (ada)"), std::string::npos) << fdfText;

  // FDF chosen for a name given as ".json" again: the ".fdf" file that is there is replaced only when
  // the user says so.
  std::ofstream(fdf, std::ios::trunc) << "older";
  exportAs(dir / "values.json", "fdf");
  Gtk::MessageDialog* replace = nullptr;
  ASSERT_TRUE(test::runUntil([&] { return (replace = formsMenuDialog("Replace \u201Cvalues.fdf\u201D?")) != nullptr; }, 20));
  EXPECT_EQ(formsMenuRead(fdf), "older") << "nothing is written before the answer";
  replace->response(Gtk::ResponseType::OK);
  ASSERT_TRUE(test::runUntil([&] { return formsMenuRead(fdf) == fdfText; }, 20)) << "replaced once the user agreed";

  // A name typed as ".FDF" with JSON chosen is still FDF.
  exportAs(dir / "typed.FDF", "json");
  ASSERT_TRUE(test::runUntil([&] { return fs::exists(dir / "typed.FDF"); }, 20));
  EXPECT_EQ(formsMenuRead(dir / "typed.FDF"), fdfText);

  // JSON that Python reads.
  exportAs(dir / "values.json", "json");
  ASSERT_TRUE(test::runUntil([&] { return fs::exists(dir / "values.json"); }, 20));
  const std::string check = "/usr/bin/python3 -m json.tool '" + (dir / "values.json").string() + "' >/dev/null";
  EXPECT_EQ(std::system(check.c_str()), 0) << formsMenuRead(dir / "values.json");
  EXPECT_EQ(Json::parse(formsMenuRead(dir / "values.json")), filled);

  // Forms ▸ Clear Form… with the pointer, answered, then the FDF file brings every value back.
  doc->window().present();
  ASSERT_TRUE(test::runUntil([&] { return delegate->focusedDoc() == doc && doc->window().is_active(); }, 10));
  GtkWidget* formsMenu = test::openBarMenu(input, GTK_WIDGET(doc->window().gobj()), "Forms");
  ASSERT_NE(formsMenu, nullptr) << "the bar has a Forms menu";
  formsMenuCapture(formsMenu, "forms-menu.png");
  GtkWidget* clearItem = test::menuItem(formsMenu, "Clear Form\u2026");
  ASSERT_NE(clearItem, nullptr);
  test::clickWidget(input, *Glib::wrap(clearItem));
  Gtk::MessageDialog* question = nullptr;
  ASSERT_TRUE(test::runUntil([&] { return (question = formsMenuDialog("Clear every field of this form?")) != nullptr; }, 10));
  formsMenuCapture(GTK_WIDGET(question->gobj()), "forms-clear-question.png");
  question->response(Gtk::ResponseType::OK);
  ASSERT_TRUE(test::runUntil([&] { return json::str(formsMenuValues(*doc), "Name") == ""; }, 10));
  EXPECT_EQ(json::str(formsMenuValues(*doc), "Project"), "");
  importFrom(fdf);
  ASSERT_TRUE(test::runUntil([&] { return formsMenuValues(*doc) == filled; }, 20)) << formsMenuValues(*doc).dump();
  test::pump(0.3);
  EXPECT_EQ(formsMenuDialog("Nothing to fill in"), nullptr) << "values filled in say nothing more";

  // Data of another form fills nothing, and the alert names the file.
  const fs::path other = dir / "Other form.json";
  std::ofstream(other) << R"({"Architect": "Someone", "Sheet": "A-101"})";
  importFrom(other);
  Gtk::MessageDialog* nothing = nullptr;
  ASSERT_TRUE(test::runUntil([&] { return (nothing = formsMenuDialog("Nothing to fill in")) != nullptr; }, 20));
  EXPECT_EQ(std::string(nothing->property_secondary_text().get_value()),
            "None of the values in \u201COther form.json\u201D belongs to a field of this form, or they match what is "
            "already filled in.");
  nothing->response(Gtk::ResponseType::OK);
  test::pump(0.3);

  // Flattened after its question and saved: no fields left for qpdf or poppler, the values on the sheet.
  // The fields' appearances are drawn in the standard Helvetica, which has no Greek letters.
  doc->call("window.quova.setFormValues({ Project: 'Tower' })");
  ASSERT_TRUE(test::runUntil([&] { return json::str(formsMenuValues(*doc), "Project") == "Tower"; }, 10));
  ASSERT_TRUE(confirm("flattenForm", "Flatten the form?"));
  ASSERT_TRUE(test::runUntil([&] { return doc->forms().state().fieldCount == 0; }, 20));
  EXPECT_TRUE(test::runUntil([&] { return !enabled("exportFormData"); }, 10)) << "no fields, no form commands";
  doc->window().present();
  ASSERT_TRUE(test::runUntil([&] { return delegate->focusedDoc() == doc; }, 10));
  app->activate_action("saveDocument");
  ASSERT_TRUE(test::runUntil([&] { return !doc->isDirty(); }, 30)) << "the flattened form is saved";
  EXPECT_EQ(std::system(("qpdf --check '" + file.string() + "' >/dev/null").c_str()), 0);
  EXPECT_EQ(formsMenuPopplerFields(file), 0);
  EXPECT_EQ(std::system(("pdftotext '" + file.string() + "' - | grep -q ada").c_str()), 0) << "the value is part of the sheet";
}

TEST_F(FormsMenuWindow, ADataFileOverTheCapIsRefusedWithWhyAndFillsNothing) {
  test::TempFolder dir{"quova-forms-menu"};
  const fs::path file = dir / "Transmittal.pdf";
  ASSERT_TRUE(formsMenuMakeForm(file));
  delegate->buildMenu();
  auto doc = delegate->newDoc();
  delegate->openIn(*doc, file);
  ASSERT_TRUE(loaded(*doc));
  ASSERT_TRUE(test::runUntil([&] { return doc->forms().state().fieldCount == 14; }, 30));
  doc->window().present();
  ASSERT_TRUE(test::runUntil([&] { return delegate->focusedDoc() == doc && app->get_action_enabled("importFormData"); }, 10));
  const Json before = formsMenuValues(*doc);
  // Values for the form's own field, followed by enough blanks to pass the cap.
  const fs::path big = dir / "Huge values.json";
  {
    std::ofstream out(big, std::ios::binary);
    out << R"({"Name": "ada"})";
  }
  fs::resize_file(big, forms::kMaxDataBytes + 1);
  importFrom(big);
  Gtk::MessageDialog* refused = nullptr;
  ASSERT_TRUE(test::runUntil([&] { return (refused = formsMenuDialog("Couldn't read “Huge values.json”")) != nullptr; }, 20));
  EXPECT_EQ(std::string(refused->property_secondary_text().get_value()), "It is larger than 64 MB, more than a form's data can be.");
  refused->response(Gtk::ResponseType::OK);
  test::pump(0.3);
  EXPECT_EQ(formsMenuValues(*doc), before) << "nothing is filled in";
}

TEST_F(FormsMenuWindow, HighlightFieldsIsKeptAndReachesEveryOpenWindow) {
  test::TempFolder dir{"quova-forms-highlight"};
  ASSERT_TRUE(formsMenuMakeForm(dir / "Transmittal.pdf"));
  delegate->buildMenu();
  auto first = delegate->newDoc();
  delegate->openIn(*first, dir / "Transmittal.pdf");
  auto second = delegate->newDoc();
  delegate->openIn(*second, test::kSample);
  ASSERT_TRUE(loaded(*first) && loaded(*second));
  ASSERT_TRUE(test::runUntil([&] { return first->isReady() && second->isReady(); }, 30));

  auto highlightCalls = [](Doc& doc) {
    std::vector<Json> out;
    for (const auto& c : test::recordedCalls(doc))
      if (c.value("name", "") == "setFormHighlight") out.push_back(c["args"]);
    return out;
  };
  for (bool on : {true, false}) {
    size_t before[] = {highlightCalls(*first).size(), highlightCalls(*second).size()};
    app->activate_action("toggleFormHighlight");
    EXPECT_EQ(stored[std::string(forms::highlightKey)], Json(on)) << "kept in the defaults";
    for (auto* doc : {first.get(), second.get()}) {
      size_t n = before[doc == first.get() ? 0 : 1];
      ASSERT_TRUE(test::runUntil([&] { return highlightCalls(*doc).size() > n; }, 10)) << "every window hears of it";
      EXPECT_EQ(highlightCalls(*doc).back(), Json::array({on}));
    }
    bool checked = !on;
    app->get_action_state("toggleFormHighlight", checked);
    EXPECT_EQ(checked, on) << "the item's check mark";
  }
}

}  // namespace
