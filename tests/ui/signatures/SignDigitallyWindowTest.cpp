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
#include "tests/support/Capture.hpp"
#include "app/shell/MainMenuBuilder.hpp"
#include "app/shell/MenuRefresh.hpp"
#include "app/signatures/SignDigitallySheet.hpp"
#include "app/signatures/SignaturesListSheet.hpp"
#include "core/foundation/Settings.hpp"
#include "tests/support/SigningCertificates.hpp"
#include "tests/support/DrawingWindow.hpp"
#include "tests/support/TempFolder.hpp"
#include "tests/ui/shell/MenuWidgets.hpp"
#include "tests/ui/shell/ShellFixture.hpp"

using namespace quova;
namespace fs = std::filesystem;

namespace {

// Drives the signing dialogs of a live document window and checks what they show, store and write.
// SetUp puts a certificate file and the test root into a temporary folder and points two
// environment variables at them. The first test is one round trip: choose the menu item, sign with
// Return, wait for the file to change, read the signatures list, open the sheet again. The derived
// fixture removes the certificate, opens a drawing of two sheets and makes the sheet directly
// instead of through the menu. Open sheets are reached through static shown() pointers, which are
// fetched again after a sheet has closed.
class SignDigitallyWindow : public test::ShellTest {
 protected:
  void SetUp() override {
    test::ShellTest::SetUp();
    Settings::setToolChest({});  // no saved signature pictures, whatever an earlier test left
    fs::create_directories(folder.path() / "Identities");
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file, so the whole PKCS#12 is on disk before the window looks for certificates.
    std::ofstream(folder.path() / "Identities" / "signer.p12", std::ios::binary)
        << test::p12Of(chain.leaf, {&chain.intermediate, &chain.root}, "");
    // Just the root goes in here, as OpenSSL's default list of trusted authorities; the
    // intermediate travels in the PKCS#12 file.
    std::ofstream(folder.path() / "root.pem") << test::pemOf(chain.root.cert.get());
    ::setenv("QUOVA_IDENTITIES_DIR", (folder.path() / "Identities").c_str(), 1);
    ::setenv("SSL_CERT_FILE", (folder.path() / "root.pem").c_str(), 1);
  }
  void TearDown() override {
    // An assertion that fails returns from the test at once and can leave a sheet open. It is
    // closed here, and the main loop gets time to handle that, before the base fixture goes. The
    // environment belongs to the whole process, so both variables are removed again for the tests
    // that follow.
    if (auto* shown = PageToolSheet::current()) shown->close();
    test::pump(0.1);
    test::ShellTest::TearDown();
    ::unsetenv("QUOVA_IDENTITIES_DIR");
    ::unsetenv("SSL_CERT_FILE");
  }

  // Chooses a Document menu item with the pointer once the menus enable it.
  void chooseDocumentItem(test::Input& input, Doc& doc, const std::string& id, const std::string& title) {
    // The menus are refreshed at each poll, so an item that becomes enabled while the engine is
    // still loading is noticed. A failed ASSERT in this helper leaves the helper alone, not the
    // test that called it; the caller's next wait then fails in turn.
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

  // Printable ASCII characters and their X keysyms have the same numbers ('a' is 0x61 in both), so
  // a cast is enough. Text passed here has to stay within ASCII.
  void typeText(test::Input& input, const std::string& text) {
    for (char c : text) {
      input.type(c == ' ' ? XK_space : static_cast<unsigned long>(c));
      // Lets GTK handle each key before the next one is sent.
      test::pump(0.02);
    }
  }

  // Does nothing unless the capture folder is set in the environment, so an ordinary run writes no
  // pictures. The short wait gives the window time to finish drawing.
  void capture(Gtk::Window& window, const std::string& name) {
    if (const char* captures = g_getenv("QUOVA_CAPTURE_DIR")) {
      test::pump(0.3);
      EXPECT_TRUE(test::capturePng(window, fs::path(captures) / name));
    }
  }

  test::TempFolder folder{"quova-signmenu"};
  // GoogleTest builds a new fixture object for each test, so neither the chain nor the folder is
  // shared between tests.
  test::MintedChain chain;
};

TEST_F(SignDigitallyWindow, ADrawingSignedFromTheDocumentMenuListsItsSignatureAsValidWithTheReason) {
  test::Input input;
  ASSERT_TRUE(input.usable()) << "the X server's test extension";
  delegate->buildMenu();
  const fs::path drawing = folder.path() / "Plans.pdf";
  ASSERT_TRUE(test::makeSheets(drawing, 1));
  auto doc = openActive(drawing);
  ASSERT_TRUE(doc);

  chooseDocumentItem(input, *doc, "signDigitally", "Sign Digitally\u2026");
  // Keys go to the active window, so it is not enough that the sheet exists: it must be active
  // before anything is typed.
  ASSERT_TRUE(test::runUntil([&] { return SignDigitallySheet::shown() && SignDigitallySheet::shown()->window().is_active(); }, 20));
  auto* sheet = SignDigitallySheet::shown();
  // The one identity is the signer.p12 that SetUp wrote.
  ASSERT_EQ(sheet->identity().items().size(), 1u);
  EXPECT_EQ(sheet->identity().selectedValue(), "Test Signer");
  ASSERT_EQ(sheet->placement().items().size(), 2u) << "no picture is selected in the drawing";
  EXPECT_EQ(sheet->placement().items()[0].title, "Box at the bottom right of this sheet");
  EXPECT_FALSE(sheet->lock().get_active());
  // SetUp emptied the Tool Chest, so there is no saved picture to choose.
  EXPECT_FALSE(sheet->picture().get_sensitive());
  EXPECT_TRUE(sheet->signButton().get_sensitive());

  // Clicked again when a loaded machine lost the click: a second click in the field changes nothing else.
  ASSERT_TRUE(test::clickUntil(input, sheet->reason(), [&] {
    // In GTK 4 the focus of an entry sits on a text widget inside it, so the test asks for a
    // descendant of the field, not for the field itself.
    return sheet->window().get_focus() && sheet->window().get_focus()->is_ancestor(sheet->reason());
  }));
  typeText(input, "approved for bid");
  // Return must not overtake the letters: the sheet would sign with part of the reason.
  ASSERT_TRUE(test::runUntil([&] { return sheet->reason().get_text() == "approved for bid"; }, 5)) << sheet->reason().get_text();
  capture(sheet->window(), "sign-digitally-sheet.png");
  input.type(XK_Return);
  ASSERT_TRUE(test::runUntil([&] { return SignDigitallySheet::shown() == nullptr; }, 10)) << "Return signs and closes the sheet";
  // The reason has to reach the settings here for the last part of the test, where a new sheet
  // shows it again.
  EXPECT_EQ(stored["digitalSignOptions"]["reason"], "approved for bid");

  // The window opens the signed file again.
  ASSERT_TRUE(test::runUntil([&] {
    // The sheet closes before the file is written, so the drawing is read anew at each poll. A
    // signature dictionary names the bytes it covers under /ByteRange, which makes that key the
    // mark of a finished save.
    std::ifstream in(drawing, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    return bytes.find("/ByteRange") != std::string::npos;
  }, 60)) << "the file is signed";
  // One page and a ready engine can also describe the window before it reloads. The pause lets the
  // reload begin, so that the next wait doesn't succeed on the old state.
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
  // Escape, too, goes to whichever window is active.
  ASSERT_TRUE(test::runUntil([&] { return list->window().is_active(); }, 10));
  capture(list->window(), "signatures-list-sheet.png");
  input.type(XK_Escape);
  ASSERT_TRUE(test::runUntil([&] { return SignaturesListSheet::shown() == nullptr; }, 10)) << "Escape closes the list";

  chooseDocumentItem(input, *doc, "signDigitally", "Sign Digitally\u2026");
  ASSERT_TRUE(test::runUntil([&] { return SignDigitallySheet::shown() != nullptr; }, 20));
  EXPECT_EQ(SignDigitallySheet::shown()->reason().get_text(), "approved for bid") << "the reason is remembered";
  EXPECT_FALSE(SignDigitallySheet::shown()->lock().get_active());
  // The lock's explanation depends on whether the document already has a signature: DocMDP belongs
  // to a first, certifying signature, FieldMDP to a later one. The choices tests below check both
  // texts directly.
  EXPECT_NE(std::string(SignDigitallySheet::shown()->lock().get_tooltip_text()).find("FieldMDP"), std::string::npos)
      << "the document is signed now";
}

// A drawing open in a window, its engine ready, with the identities folder left empty.
class SignDigitallyChoices : public SignDigitallyWindow {
 protected:
  static void SetUpTestSuite() {
    // The private session's keyring, unlocked with a throwaway password, keeps an imported file's password.
    ASSERT_EQ(std::system("printf 'quova-test-keyring' | gnome-keyring-daemon --unlock --components=secrets >/dev/null 2>&1"), 0);
  }
  void SetUp() override {
    SignDigitallyWindow::SetUp();
    // The base SetUp has to run first, as it makes the chain and the folder. Only the certificate
    // file goes; the folder stays, and the import test looks there for the file it brings in.
    fs::remove(folder.path() / "Identities" / "signer.p12");
    const fs::path drawing = folder.path() / "Choices.pdf";
    ASSERT_TRUE(test::commandOutput("node '" QUOVA_SOURCE_DIR "/tests/support/make-sheets.mjs' 2 '" + drawing.string() + "' >/dev/null"));
    doc = delegate->newDoc();
    delegate->openIn(*doc, drawing);
    ASSERT_TRUE(test::runUntil([&] { return doc->pageCount() == 2 && doc->isReady(); }, 60));
    doc->window().present();
    ASSERT_TRUE(test::runUntil([&] { return doc->window().is_active(); }, 10));
  }
  void TearDown() override {
    // Gives up this fixture's share of the document first, so that it doesn't keep the document
    // alive beyond the base fixture's teardown.
    doc.reset();
    SignDigitallyWindow::TearDown();
  }
  std::shared_ptr<Doc> doc;
};

TEST_F(SignDigitallyChoices, WithoutACertificateOnlyCancelWorksUntilImportAddsOneWithItsPassword) {
  test::Input input;
  ASSERT_TRUE(input.usable()) << "the X server's test extension";
  // The null Json stands for no selected picture, and false for a document without a signature,
  // which gives the DocMDP text checked below.
  SignDigitallySheet::make(*doc, Json(), false)->show();
  auto* sheet = SignDigitallySheet::shown();
  ASSERT_NE(sheet, nullptr);
  ASSERT_TRUE(test::runUntil([&] { return sheet->window().is_active(); }, 10));
  EXPECT_FALSE(sheet->identity().get_sensitive());
  EXPECT_EQ(sheet->identity().selectedTitle(), "No signing certificate in your keychain");
  EXPECT_EQ(std::string(sheet->identity().get_tooltip_text()),
            "Import a signing certificate (a .p12 or .pfx file with its private key) with Import\u2026 first");
  EXPECT_FALSE(sheet->signButton().get_sensitive());
  EXPECT_EQ(std::string(sheet->signButton().get_tooltip_text()), "There is no signing certificate in your keychain");
  EXPECT_NE(std::string(sheet->lock().get_tooltip_text()).find("(DocMDP, permission 1)"), std::string::npos);

  const fs::path protectedFile = folder.path() / "Ada Lane.pfx";
  // Written beside the Identities folder, not into it, so the sheet can't offer this certificate
  // until it is imported.
  std::ofstream(protectedFile, std::ios::binary) << test::p12Of(chain.leaf, {&chain.intermediate, &chain.root}, "pw-123");
  struct Attempt {
    std::string password;
    bool accepted;
  };
  // The wrong password comes first and leaves the password sheet open, so the second pass types
  // into the same sheet and doesn't import again.
  for (const Attempt& attempt : {Attempt{"nope", false}, Attempt{"pw-123", true}}) {
    if (!sheet->passwordSheet()) sheet->importIdentity(protectedFile);
    ASSERT_TRUE(test::runUntil([&] { return sheet->passwordSheet() && sheet->passwordSheet()->is_active(); }, 10)) << attempt.password;
    ASSERT_TRUE(test::runUntil([&] {
      auto* focus = sheet->passwordSheet()->get_focus();
      return focus && focus->is_ancestor(*sheet->passwordEntry());
    }, 5)) << "the password takes the keys";
    typeText(input, attempt.password);
    // The text must match exactly, so this also shows that the field was emptied after the
    // refusal: with "nope" still in it, typing "pw-123" could not give "pw-123" alone.
    ASSERT_TRUE(test::runUntil([&] { return std::string(sheet->passwordEntry()->get_text()) == attempt.password; }, 5))
        << std::string(sheet->passwordEntry()->get_text());
    input.type(XK_Return);
    if (attempt.accepted) {
      // The password sheet may be gone by the time a failure is reported, so the message checks
      // each pointer before reading it.
      ASSERT_TRUE(test::runUntil([&] { return sheet->signButton().get_sensitive(); }, 10)) << "the imported certificate can sign: "
                   << (sheet->passwordNote() ? std::string(sheet->passwordNote()->get_text()) : "no sheet")
                   << (sheet->passwordEntry() ? " typed " + std::string(sheet->passwordEntry()->get_text()) : "");
    } else {
      ASSERT_TRUE(test::runUntil([&] {
        // A result of 0 from find means that the note begins with this sentence.
        return sheet->passwordNote() && std::string(sheet->passwordNote()->get_text()).find("The password doesn't open") == 0;
      }, 10)) << "a wrong password asks again, saying why: "
               << (sheet->passwordNote() ? std::string(sheet->passwordNote()->get_text()) : "no sheet")
               << (sheet->passwordEntry() ? " typed " + std::string(sheet->passwordEntry()->get_text()) : "");
      EXPECT_FALSE(sheet->signButton().get_sensitive());
    }
  }
  EXPECT_TRUE(sheet->identity().get_sensitive());
  EXPECT_EQ(sheet->identity().selectedValue(), "Test Signer");
  bool kept = false;
  // SetUp removed signer.p12, so a certificate file found here came from the import. Either
  // extension will do, and the file's name is left open.
  for (const auto& entry : fs::directory_iterator(folder.path() / "Identities"))
    kept = kept || entry.path().extension() == ".pfx" || entry.path().extension() == ".p12";
  EXPECT_TRUE(kept) << "the certificate file is kept in the identities folder";
}

TEST_F(SignDigitallyChoices, ASelectedPictureComesFirstAndEachAppearanceSendsOnlyItsOwnMark) {
  SignDigitallySheet::make(*doc, Json{{"id", "sig-9"}, {"page", 1}}, true)->show();
  auto* sheet = SignDigitallySheet::shown();
  ASSERT_NE(sheet, nullptr);
  // The selected picture adds a placement in front, which moves the box from index 0 to 1 and the
  // invisible signature from 1 to 2.
  ASSERT_EQ(sheet->placement().items().size(), 3u);
  EXPECT_EQ(sheet->placement().selectedTitle(), "Over the selected signature picture");
  EXPECT_NE(std::string(sheet->lock().get_tooltip_text()).find("(FieldMDP)"), std::string::npos);
  struct Case {
    std::size_t appearance;
    std::string code;
    // No value means that the key must be absent from the options, which differs from a key
    // holding a JSON null.
    std::optional<Json> picture;
    std::string pictureTooltip;
  };
  const std::vector<Case> cases = {
      {0, "picture", Json("sig-9"), "Pictures show in the box on the sheet: choose the box appearance"},
      {1, "box", std::nullopt, "No signature pictures are saved: add one in the Tool Chest first"},
      {2, "invisible", std::nullopt, "Pictures show in the box on the sheet: choose the box appearance"},
  };
  // One sheet goes through all the cases in turn, so a picture id left over from the first choice
  // would show up in the second.
  for (const auto& c : cases) {
    ASSERT_TRUE(sheet->placement().choose(c.appearance));
    const Json options = sheet->options();
    EXPECT_EQ(options["appearance"], c.code);
    EXPECT_EQ(options.contains("picture") ? std::optional<Json>(options["picture"]) : std::nullopt, c.picture) << c.code;
    EXPECT_FALSE(options.contains("image")) << c.code;
    EXPECT_FALSE(sheet->picture().get_sensitive()) << c.code;
    EXPECT_EQ(std::string(sheet->picture().get_tooltip_text()), c.pictureTooltip) << c.code;
    EXPECT_EQ(options["page"], doc->pageIndex());
  }
}

}  // namespace
