// Tools ▸ Stamps and Tools ▸ Signatures in a running application: the stamps read from the first ready
// window's engine and the user's own, the saved signatures with the date switch and Add Signature…, and
// what choosing their items does in the focused window's engine.
#include <gtest/gtest.h>

#include "app/foundation/WidgetCapture.hpp"
#include "app/shell/MainMenuBuilder.hpp"
#include "app/signatures/SignatureSheet.hpp"
#include "core/foundation/Settings.hpp"
#include "core/signatures/SignaturePictures.hpp"
#include "core/signatures/Stamps.hpp"
#include "tests/support/EngineRecord.hpp"
#include "tests/support/TempFolder.hpp"
#include "tests/ui/shell/MenuWidgets.hpp"
#include "tests/ui/shell/ShellFixture.hpp"

using namespace quova;
namespace fs = std::filesystem;

namespace {

const Json kStampsMenuMine = Stamps::entry("checked", "", {"date"}, "rect", "#0050E0");
const Json kStampsMenuSignature = Signatures::entry("Ada Lane", std::string("\x89PNG\r\n\x1a\n", 8), 3, "typed", false, "#1F3FAF");

class StampsMenu : public test::ShellTest {
 protected:
  void SetUp() override {
    test::ShellTest::SetUp();
    Settings::setToolChest({});
    delegate->buildMenu();
    fs::path file = folder.path() / "plan.pdf";
    fs::copy_file(test::kSample, file, fs::copy_options::overwrite_existing);
    doc = delegate->newDoc();
    delegate->openIn(*doc, file);
    ASSERT_TRUE(test::runUntil([&] { return doc->isReady() && doc->pageCount() > 0; }, 60));
    doc->window().present();
    ASSERT_TRUE(test::runUntil([&] { return delegate->focusedDoc() == doc; }, 10));
  }
  void TearDown() override {
    if (auto* open = SignatureSheet::shown()) open->window().close();
    Settings::setToolChest({});
    Signatures::forgetDevDateBeside();
    doc.reset();
    test::ShellTest::TearDown();
  }
  // The engine's setTool calls since the last look: their tool and options.
  std::vector<Json> toolCalls() {
    std::vector<Json> out;
    Json calls = test::recordedCalls(*doc);
    for (size_t i = seen; i < calls.size(); ++i)
      if (calls[i].value("name", "") == "setTool") out.push_back(calls[i]["args"]);
    seen = calls.size();
    return out;
  }
  std::string filled(const char* role) {
    delegate->menus().refresh();
    return delegate->menus().bar()->filled(role);
  }

  test::TempFolder folder{"quova-stampsmenu"};
  std::shared_ptr<Doc> doc;
  size_t seen = 0;
};

TEST_F(StampsMenu, TheLibraryFromTheReadyWindowThenMyStampsArmTheirStamp) {
  ASSERT_TRUE(test::runUntil([&] { return !Stamps::library().empty(); }, 20)) << "the library is read from the ready window";
  std::string shown = filled("stamps");
  EXPECT_EQ(shown.find("Open a document"), std::string::npos) << shown;
  EXPECT_EQ(shown.find("APPROVED \u00B7 Date, Author  [useStamp 0]"), 0u) << shown;
  EXPECT_NE(shown.find("Create Stamp\u2026  [createStamp]"), std::string::npos) << shown;
  EXPECT_EQ(shown.find("My Stamps"), std::string::npos) << shown;

  Settings::setToolChest({kStampsMenuMine});
  shown = filled("stamps");
  const std::string mine = "(My Stamps)\nCHECKED \u00B7 Date  [useStamp " + std::to_string(Stamps::library().size()) + "]";
  EXPECT_NE(shown.find(mine), std::string::npos) << shown;

  toolCalls();
  app->activate_action("useStamp", Glib::Variant<Glib::ustring>::create(std::to_string(Stamps::library().size())));
  std::vector<Json> armed;
  ASSERT_TRUE(test::runUntil([&] {
    for (auto& c : toolCalls()) armed.push_back(c);
    return !armed.empty();
  }, 10));
  EXPECT_EQ(armed[0][0], "stamp");
  EXPECT_EQ(armed[0][1]["preset"]["stamp"]["title"], "CHECKED");
  // A place that names no stamp arms nothing.
  app->activate_action("useStamp", Glib::Variant<Glib::ustring>::create("999"));
  test::pump(0.3);
  EXPECT_TRUE(toolCalls().empty());
}

TEST_F(StampsMenu, TheSignaturesSubmenuListsTheSavedOnesTheDateSwitchAndAddSignature) {
  std::string shown = filled("signatures");
  EXPECT_EQ(shown, "(No Signatures Yet)\n----\nDate Beside Signature  [toggleSignatureDate]\n----\nAdd Signature\u2026  [addSignature]\n");

  Signatures::save({kStampsMenuSignature});
  shown = filled("signatures");
  EXPECT_EQ(shown.rfind("Ada Lane  [useSignature 0]\n----\n", 0), 0u) << shown;

  // The date switch flips the preference (in memory in a developer run) and the check mark follows.
  const bool before = Signatures::dateBeside(Settings::store());
  app->activate_action("toggleSignatureDate");
  EXPECT_EQ(Signatures::dateBeside(Settings::store()), !before);
  delegate->menus().refresh();
  auto action = std::dynamic_pointer_cast<Gio::SimpleAction>(app->lookup_action("toggleSignatureDate"));
  ASSERT_TRUE(action);
  bool checked = false;
  action->get_state(checked);
  EXPECT_EQ(checked, !before);

  // A signature arms the picture tool with its picture and the date as the switch says.
  toolCalls();
  app->activate_action("useSignature", Glib::Variant<Glib::ustring>::create("0"));
  std::vector<Json> armed;
  ASSERT_TRUE(test::runUntil([&] {
    for (auto& c : toolCalls()) armed.push_back(c);
    return !armed.empty();
  }, 10));
  EXPECT_EQ(armed[0][0], "snapshot");
  EXPECT_EQ(armed[0][1]["preset"]["date"], !before);
  EXPECT_EQ(armed[0][1]["preset"]["signature"]["name"], "Ada Lane");

  // Add Signature… opens the sheet on the window.
  app->activate_action("addSignature");
  ASSERT_TRUE(test::runUntil([&] { return SignatureSheet::shown() != nullptr; }, 10));
  EXPECT_EQ(SignatureSheet::shown()->mode(), SignatureSheet::Mode::draw);

  // The capture: Tools ▸ Signatures opened in the window's menu bar.
  test::Input input;
  if (const char* captures = g_getenv("QUOVA_CAPTURE_DIR"); captures && input.usable()) {
    SignatureSheet::shown()->window().close();
    ASSERT_TRUE(test::runUntil([&] { return doc->window().is_active(); }, 10));
    GtkWidget* tools = test::openBarMenu(input, GTK_WIDGET(doc->window().gobj()), "Tools");
    ASSERT_NE(tools, nullptr);
    GtkWidget* signatures = test::openSubmenu(input, tools, "Signatures");
    ASSERT_NE(signatures, nullptr);
    test::pump(0.8);
    for (auto [widget, name] : {std::pair{tools, "tools-signatures-menu.png"}, std::pair{signatures, "signatures-submenu.png"}})
      if (auto texture = WidgetCapture::texture(*Glib::wrap(widget)))
        texture->save_to_png((fs::path(captures) / name).string());
    gtk_popover_popdown(GTK_POPOVER(signatures));
    gtk_popover_popdown(GTK_POPOVER(tools));
    test::pump(0.5);
  }
}

}  // namespace
