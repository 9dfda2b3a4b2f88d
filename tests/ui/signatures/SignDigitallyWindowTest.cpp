// Document ▸ Sign Digitally… and Document ▸ Signatures… in a real document window with the real engine,
// worked with the X server's pointer and keys: a drawing signed with a certificate file of the user's
// identities folder (no password) is opened again signed, its signature listed with the green seal
// while the test's root authority is trusted, and the reason typed comes back the next time.
#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "app/commands/PopUpChoice.hpp"
#include "app/document/Doc.hpp"
#include "app/foundation/WidgetCapture.hpp"
#include "app/shell/MainMenuBuilder.hpp"
#include "app/shell/MenuRefresh.hpp"
#include "app/signatures/SignDigitallySheet.hpp"
#include "app/signatures/SignaturesListSheet.hpp"
#include "tests/support/SigningCertificates.hpp"
#include "tests/support/TempFolder.hpp"
#include "tests/ui/shell/MenuWidgets.hpp"
#include "tests/ui/shell/ShellFixture.hpp"

using namespace quova;
namespace fs = std::filesystem;

namespace {

class SignDigitallyWindow : public test::ShellTest {
 protected:
  void SetUp() override {
    test::ShellTest::SetUp();
    fs::create_directories(folder.path() / "Identities");
    std::ofstream(folder.path() / "Identities" / "signer.p12", std::ios::binary)
        << test::p12Of(chain.leaf, {&chain.intermediate, &chain.root}, "");
    std::ofstream(folder.path() / "root.pem") << test::pemOf(chain.root.cert.get());
    ::setenv("QUOVA_IDENTITIES_DIR", (folder.path() / "Identities").c_str(), 1);
    ::setenv("SSL_CERT_FILE", (folder.path() / "root.pem").c_str(), 1);
  }
  void TearDown() override {
    if (auto* shown = PageToolSheet::current()) shown->close();
    test::pump(0.1);
    test::ShellTest::TearDown();
    ::unsetenv("QUOVA_IDENTITIES_DIR");
    ::unsetenv("SSL_CERT_FILE");
  }

  // Chooses a Document menu item with the pointer once the menus enable it.
  void chooseDocumentItem(test::Input& input, Doc& doc, const std::string& id, const std::string& title) {
    ASSERT_TRUE(test::runUntil([&] {
      delegate->menus().refresh();
      return delegate->menus().bar()->enabled(id);
    }, 20)) << title;
    GtkWidget* menu = test::openBarMenu(input, GTK_WIDGET(doc.window().gobj()), "Document");
    ASSERT_NE(menu, nullptr);
    GtkWidget* item = test::menuItem(menu, title);
    ASSERT_NE(item, nullptr) << title;
    test::clickWidget(input, *Glib::wrap(item));
  }

  void typeText(test::Input& input, const std::string& text) {
    for (char c : text) {
      input.type(c == ' ' ? XK_space : static_cast<unsigned long>(c));
      test::pump(0.02);
    }
  }

  void capture(Gtk::Window& window, const std::string& name) {
    if (const char* captures = g_getenv("QUOVA_CAPTURE_DIR")) {
      test::pump(0.3);
      EXPECT_TRUE(WidgetCapture::savePng(window, fs::path(captures) / name));
    }
  }

  test::TempFolder folder{"quova-signmenu"};
  test::MintedChain chain;
};

TEST_F(SignDigitallyWindow, ADrawingSignedFromTheDocumentMenuListsItsSignatureAsValidWithTheReason) {
  test::Input input;
  ASSERT_TRUE(input.usable()) << "the X server's test extension";
  delegate->buildMenu();
  const fs::path drawing = folder.path() / "Plans.pdf";
  ASSERT_TRUE(test::commandOutput("node '" QUOVA_SOURCE_DIR "/tests/support/make-sheets.mjs' 1 '" + drawing.string() + "' >/dev/null"));
  auto doc = delegate->newDoc();
  delegate->openIn(*doc, drawing);
  ASSERT_TRUE(test::runUntil([&] { return doc->pageCount() == 1 && doc->isReady(); }, 60));
  doc->window().present();
  ASSERT_TRUE(test::runUntil([&] { return delegate->focusedDoc() == doc && doc->window().is_active(); }, 10));

  chooseDocumentItem(input, *doc, "signDigitally", "Sign Digitally\u2026");
  ASSERT_TRUE(test::runUntil([&] { return SignDigitallySheet::shown() && SignDigitallySheet::shown()->window().is_active(); }, 20));
  auto* sheet = SignDigitallySheet::shown();
  ASSERT_EQ(sheet->identity().items().size(), 1u);
  EXPECT_EQ(sheet->identity().selectedValue(), "Test Signer");
  ASSERT_EQ(sheet->placement().items().size(), 2u) << "no picture is selected in the drawing";
  EXPECT_EQ(sheet->placement().items()[0].title, "Box at the bottom right of this sheet");
  EXPECT_FALSE(sheet->lock().get_active());
  EXPECT_FALSE(sheet->picture().get_sensitive());
  EXPECT_TRUE(sheet->signButton().get_sensitive());

  test::clickWidget(input, sheet->reason());
  ASSERT_TRUE(test::runUntil([&] { return sheet->window().get_focus() && sheet->window().get_focus()->is_ancestor(sheet->reason()); }, 5));
  typeText(input, "approved for bid");
  ASSERT_TRUE(test::runUntil([&] { return sheet->reason().get_text() == "approved for bid"; }, 5)) << sheet->reason().get_text();
  capture(sheet->window(), "sign-digitally-sheet.png");
  input.type(XK_Return);
  ASSERT_TRUE(test::runUntil([&] { return SignDigitallySheet::shown() == nullptr; }, 10)) << "Return signs and closes the sheet";
  EXPECT_EQ(stored["digitalSignOptions"]["reason"], "approved for bid");

  // The window opens the signed file again.
  ASSERT_TRUE(test::runUntil([&] {
    std::ifstream in(drawing, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    return bytes.find("/ByteRange") != std::string::npos;
  }, 60)) << "the file is signed";
  test::pump(1.0);
  ASSERT_TRUE(test::runUntil([&] { return doc->pageCount() == 1 && doc->isReady(); }, 60));

  chooseDocumentItem(input, *doc, "showSignatures", "Signatures\u2026");
  ASSERT_TRUE(test::runUntil([&] { return SignaturesListSheet::shown() != nullptr; }, 30));
  auto* list = SignaturesListSheet::shown();
  ASSERT_EQ(list->rows().size(), 1u);
  EXPECT_EQ(list->rows()[0].colour, "#2E9E4F") << list->rows()[0].details->get_text();
  EXPECT_NE(std::string(list->rows()[0].details->get_text()).find("Reason: approved for bid"), std::string::npos)
      << list->rows()[0].details->get_text();
  EXPECT_EQ(list->rows()[0].name->get_text(), "Test Signer");
  ASSERT_TRUE(test::runUntil([&] { return list->window().is_active(); }, 10));
  capture(list->window(), "signatures-list-sheet.png");
  input.type(XK_Escape);
  ASSERT_TRUE(test::runUntil([&] { return SignaturesListSheet::shown() == nullptr; }, 10)) << "Escape closes the list";

  chooseDocumentItem(input, *doc, "signDigitally", "Sign Digitally\u2026");
  ASSERT_TRUE(test::runUntil([&] { return SignDigitallySheet::shown() != nullptr; }, 20));
  EXPECT_EQ(SignDigitallySheet::shown()->reason().get_text(), "approved for bid") << "the reason is remembered";
  EXPECT_FALSE(SignDigitallySheet::shown()->lock().get_active());
  EXPECT_NE(std::string(SignDigitallySheet::shown()->lock().get_tooltip_text()).find("FieldMDP"), std::string::npos)
      << "the document is signed now";
}

}  // namespace
