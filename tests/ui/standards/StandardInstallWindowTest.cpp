// Putting a firm standard in force in a real document window: installed while the window is open, it
// reaches the engine, so that a pen stroke drawn with the X server's pointer is stored in the locked
// style and under the author's initials; applying the standard to the three-sheet drawing gives its two
// unscaled sheets the default scale, and the saved file reads back with those scales. Markups ▸ Set
// Status offers the standard's statuses.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/document/Doc.hpp"
#include "app/foundation/WidgetCapture.hpp"
#include "app/shell/AppDelegate.hpp"
#include "app/shell/ScreenshotRun.hpp"
#include "app/standards/StandardsLaunch.hpp"
#include "core/foundation/Settings.hpp"
#include "core/foundation/SettingsKey.hpp"
#include "core/standards/Standards.hpp"
#include "core/standards/StandardsInstall.hpp"
#include "tests/support/DrawingWindow.hpp"
#include "tests/support/EngineRecord.hpp"
#include "tests/support/TempFolder.hpp"
#include "tests/support/UiTestSupport.hpp"
#include "tests/ui/document/PointerSheet.hpp"
#include "tests/ui/shell/MenuWidgets.hpp"
#include "tests/ui/shell/ShellFixture.hpp"

using namespace quova;
using quova::test::Input;
using quova::test::PointerSheet;
namespace fs = std::filesystem;

namespace {

// The standard of the profile "Office": a locked blue pen 2 pt wide, initials as the author, and the
// metric default scale 1:50.
const Json kStdWindowOffice = {
    {"toolStyles", {{"pen", {{"locked", true}, {"style", {{"stroke", "#0050E0"}, {"width", 2}}}}}}},
    {"author", {{"rule", "initials"}, {"locked", true}}},
    {"scale",
     {{"scale",
       {{"name", "1:50"}, {"kind", "metric"}, {"pageUnit", "mm"}, {"pageLength", 1}, {"worldUnit", "mm"},
        {"worldLength", 50}, {"precision", 0}, {"display", "mm"}}}}},
};

std::vector<std::string> stdWindowScaleNames(Doc& doc) {
  std::vector<std::string> names;
  for (const auto& page : doc.pages()) names.push_back(json::str(page, "scaleName").value_or("?"));
  return names;
}

// How many times the engine was told the standard.
std::size_t stdWindowPushes(Doc& doc) {
  std::size_t n = 0;
  for (const auto& call : test::recordedCalls(doc))
    if (json::str(call, "name") == "standards.set") ++n;
  return n;
}

class StandardInstallWindow : public test::ShellTest {};

}  // namespace

TEST_F(StandardInstallWindow, ALockedPenAndTheInitialsReachADrawnStrokeAndTheDocumentTakesTheDefaultScale) {
  for (auto key : SettingsKey::all) Settings::store().removeObject(key);
  Settings::setToolPaletteVisible(false);
  Settings::setAuthorName("Tova P Wren");
  Input input;
  ASSERT_TRUE(input.usable()) << "the X server's test extension is needed";
  test::TempFolder folder("quova-standard-install");
  const fs::path& dir = folder.path();
  const fs::path file = dir / "three.pdf";
  ASSERT_TRUE(test::makeSheets(file, 3));

  auto doc = delegate->newDoc();
  delegate->openIn(*doc, file);
  ASSERT_TRUE(test::drawingRead(*doc, 3));
  ASSERT_TRUE(test::runUntil([&] { return doc->isReady(); }, 30));
  doc->window().present();
  doc->call(test::kQuarterInchScale);
  ASSERT_TRUE(test::runUntil([&] { return stdWindowScaleNames(*doc)[0] != ""; }, 20));

  // Installed while the window is open: the change notifications carry it to the engine.
  const auto following = StandardsLaunch::follow(*delegate);
  const auto pushesBefore = stdWindowPushes(*doc);
  EXPECT_EQ(Standards::install(kStdWindowOffice, "Office", nullptr),
            (std::vector<std::string>{"Tool styles: 1.", "Default scale: 1:50."}));
  auto held = [&] { return test::evaluate(*doc, "window.quova.standards.get()").value_or(Json()); };
  ASSERT_TRUE(test::runUntil([&] { return held() == Standards::pagePayload(); }, 20)) << held().dump();
  // Two deliveries: one for the standard, one for the settings it wrote.
  ASSERT_TRUE(test::runUntil([&] { return stdWindowPushes(*doc) >= pushesBefore + 2; }, 20));
  test::pump(0.5);
  EXPECT_EQ(stdWindowPushes(*doc), pushesBefore + 2);

  // A pen stroke drawn with the pointer.
  doc->call("window.quova.fit('page')");
  test::pump(1.0);
  PointerSheet sheet(*doc, input);
  ASSERT_TRUE(sheet.calibrate());
  test::clickWidget(input, *doc->toolbar().toolButton("pen"));
  ASSERT_TRUE(test::runUntil([&] { return doc->tool() == "pen"; }, 10)) << "the click chose the pen";
  ASSERT_TRUE(sheet.measure());
  sheet.drag(200, 200, 360, 300);
  ASSERT_TRUE(test::runUntil([&] { return test::markupOfType(doc->markups(), "pen") != nullptr; }, 20));
  const Json pen = *test::markupOfType(doc->markups(), "pen");
  const Json style = json::object(pen, "style") ? pen["style"] : Json::object();
  EXPECT_EQ(json::str(style, "stroke"), "#0050E0") << style.dump();
  EXPECT_EQ(json::num(style, "width"), 2.0) << style.dump();
  EXPECT_EQ(json::str(pen, "author"), "TPW");
  if (const char* captures = g_getenv("QUOVA_CAPTURE_DIR")) {
    test::pump(1.0);
    EXPECT_TRUE(ScreenshotRun::capture(doc->window(), (fs::path(captures) / "standards-pen-initials.png").string()));
  }

  // Apply to Document: the two sheets without a scale take 1:50; sheet 1 keeps its own.
  std::optional<std::string> sentence;
  StandardsLaunch::applyToDocument(*doc, *Standards::installed(), {}, [&](std::string s) { sentence = std::move(s); });
  ASSERT_TRUE(test::runUntil([&] { return sentence.has_value(); }, 30));
  EXPECT_EQ(*sentence, "2 sheets without a scale set to 1:50.");
  const std::vector<std::string> scaled = {"1/4\" = 1'-0\"", "1:50", "1:50"};
  ASSERT_TRUE(test::runUntil([&] { return stdWindowScaleNames(*doc) == scaled; }, 20));

  ASSERT_TRUE(doc->save());
  ASSERT_TRUE(test::runUntil([&] { return !doc->isDirty(); }, 30));
  doc->close();
  ASSERT_TRUE(test::runUntil([&] { return delegate->docs().empty(); }, 10));
  doc.reset();
  doc = delegate->newDoc();
  delegate->openIn(*doc, file);
  ASSERT_TRUE(test::drawingRead(*doc, 3));
  EXPECT_TRUE(test::runUntil([&] { return stdWindowScaleNames(*doc) == scaled; }, 20));
  // Applied again, the document already follows the standard.
  sentence.reset();
  StandardsLaunch::applyToDocument(*doc, *Standards::installed(), {}, [&](std::string s) { sentence = std::move(s); });
  ASSERT_TRUE(test::runUntil([&] { return sentence.has_value(); }, 30));
  EXPECT_EQ(*sentence, "The document already follows the standard.");

  doc.reset();
  Standards::install(Json::object(), "Office", nullptr);
  for (auto key : SettingsKey::all) Settings::store().removeObject(key);
}

TEST_F(StandardInstallWindow, SetStatusListsTheStandardsStatusesAndSetsTheChosenOne) {
  for (auto key : SettingsKey::all) Settings::store().removeObject(key);
  test::Input input;
  ASSERT_TRUE(input.usable()) << "the X server's test extension is needed";
  delegate->buildMenu();
  test::TempFolder folder("quova-standard-status");
  const fs::path& dir = folder.path();
  const fs::path file = dir / "one.pdf";
  ASSERT_TRUE(test::makeSheets(file, 1));
  auto doc = delegate->newDoc();
  delegate->openIn(*doc, file);
  ASSERT_TRUE(test::drawingRead(*doc, 1));
  doc->window().present();
  ASSERT_TRUE(test::runUntil([&] { return delegate->focusedDoc() == doc && doc->window().is_active(); }, 10));
  doc->call("window.quova.applyEdits([{ op: 'put', markup: { id: 'door-1', type: 'rect', page: 0, "
            "geometry: { rect: [100, 100, 300, 200] } } }])");
  doc->call("window.quova.select(['door-1'])");
  ASSERT_TRUE(test::runUntil([&] { return doc->selection() == std::vector<std::string>{"door-1"}; }, 10));

  Standards::install({{"statuses", {{"values", {"Open", "Closed"}}, {"freeText", false}}}}, "Office", nullptr);
  GtkWidget* markups = test::openBarMenu(input, GTK_WIDGET(doc->window().gobj()), "Markups");
  ASSERT_NE(markups, nullptr);
  GtkWidget* statuses = test::openSubmenu(input, markups, "Set Status");
  ASSERT_NE(statuses, nullptr);
  std::vector<std::string> titles;
  test::eachMenuItem(statuses, [&](GtkWidget*, const std::string& title) { titles.push_back(title); });
  EXPECT_EQ(titles, (std::vector<std::string>{"None", "Open", "Closed"}));
  if (const char* captures = g_getenv("QUOVA_CAPTURE_DIR")) {
    test::pump(0.8);
    auto texture = WidgetCapture::texture(*Glib::wrap(statuses));
    ASSERT_TRUE(texture);
    texture->save_to_png((fs::path(captures) / "standards-set-status.png").string());
  }
  GtkWidget* open = test::menuItem(statuses, "Open");
  ASSERT_NE(open, nullptr);
  test::clickWidget(input, *Glib::wrap(open));
  ASSERT_TRUE(test::runUntil([&] { return json::str(*test::markupWithId(*doc, "door-1"), "status") == "Open"; }, 10))
      << test::markupWithId(*doc, "door-1")->dump();

  doc.reset();
  Standards::install(Json::object(), "Office", nullptr);
  for (auto key : SettingsKey::all) Settings::store().removeObject(key);
}
