// Sync ▸ Join Server… and Sync ▸ Connect Document to Project… in a real document window with the real
// engine, against the sync server started by the test (server/main.mjs on a free loopback port, its
// projects and codes made with server/admin.mjs) and the keyring of the test's private session: the
// server and code are typed with the X server's keys, the token is kept in the keyring, the drawing is
// uploaded once, a copy under the same path finds it, and a revoked token can no longer list projects.
#include <gtest/gtest.h>

#include <X11/keysym.h>
#include <signal.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

#include "app/commands/PopUpChoice.hpp"
#include "app/document/Doc.hpp"
#include "tests/support/Capture.hpp"
#include "app/markups/ListAlert.hpp"
#include "app/shell/MainMenuBuilder.hpp"
#include "app/shell/MenuRefresh.hpp"
#include "app/sync/SyncSheets.hpp"
#include "core/sync/SyncLink.hpp"
#include "platform/sync/SyncStore.hpp"
#include "tests/support/DrawingWindow.hpp"
#include "tests/support/TempFolder.hpp"
#include "tests/ui/shell/MenuWidgets.hpp"
#include "tests/ui/shell/ShellFixture.hpp"
#include "tests/ui/sync/SyncTestServer.hpp"

using namespace quova;
namespace fs = std::filesystem;

namespace {

// The token another process finds in the keyring for the server.
std::string syncWindowKeyring(const std::string& server) {
  return test::trimmedOutput(test::commandOutput("secret-tool lookup service com.brenmoor.Quova.sync account '" + server + "'"));
}

class SyncJoinConnectWindow : public test::ShellTest {
 protected:
  static void SetUpTestSuite() { ASSERT_EQ(test::unlockTestKeyring(), 0); }

  void SetUp() override {
    test::ShellTest::SetUp();
    for (const auto& server : SyncStore::servers()) SyncStore::forget(server);
    sync.start();
    server = sync.address();
  }

  void TearDown() override {
    if (auto* alert = SyncSheets::shown()) alert->answer(-1);
    test::pump(0.1);
    test::ShellTest::TearDown();
    for (const auto& s : SyncStore::servers()) SyncStore::forget(s);
    sync.stop();
  }

  // Chooses a Sync menu item with the pointer once the menus enable it.
  void chooseSyncItem(test::Input& input, Doc& doc, const std::string& id, const std::string& title) {
    ASSERT_TRUE(test::runUntil([&] {
      delegate->menus().refresh();
      return delegate->menus().bar()->enabled(id);
    }, 20)) << title;
    GtkWidget* menu = test::openBarMenu(input, GTK_WIDGET(doc.window().gobj()), "Sync");
    ASSERT_NE(menu, nullptr);
    GtkWidget* item = test::menuItem(menu, title);
    ASSERT_NE(item, nullptr) << title;
    test::clickWidget(input, *Glib::wrap(item));
  }

  // Types the text with the keyboard, holding Shift for capitals and the shifted signs.
  void typeText(const std::string& text) {
    const auto& keys = test::XTest::get();
    for (char c : text) {
      const bool shifted = std::isupper(static_cast<unsigned char>(c)) || std::string(":@_").find(c) != std::string::npos;
      if (shifted) keys.key(XK_Shift_L, true);
      keys.key(gdk_unicode_to_keyval(static_cast<unsigned char>(c)), true);
      keys.key(gdk_unicode_to_keyval(static_cast<unsigned char>(c)), false);
      if (shifted) keys.key(XK_Shift_L, false);
      keys.flush();
      test::pump(0.03);
    }
  }

  void press(unsigned long keysym) {
    test::Input input;
    input.type(keysym);
    test::pump(0.1);
  }

  // Answers the drawing's own sync notices shown over its window (a modal window titled "Sync", not one
  // of these flows' alerts), as their OK would; whether one was shown.
  static bool answerSyncNotices() {
    bool any = false;
    for (int round = 0; round < 5; ++round) {
      GtkWindow* notice = nullptr;
      GList* toplevels = gtk_window_list_toplevels();
      for (GList* l = toplevels; l && !notice; l = l->next) {
        auto* w = GTK_WINDOW(l->data);
        const char* title = gtk_window_get_title(w);
        const bool flows = SyncSheets::shown() && GTK_WINDOW(SyncSheets::shown()->window().gobj()) == w;
        if (gtk_widget_get_visible(GTK_WIDGET(w)) && gtk_window_get_modal(w) && title && std::string(title) == "Sync" && !flows)
          notice = w;
      }
      g_list_free(toplevels);
      if (!notice) return any;
      any = true;
      g_object_ref(notice);
      gtk_window_close(notice);
      test::runUntil([&] { return !gtk_widget_get_visible(GTK_WIDGET(notice)); }, 5);
      g_object_unref(notice);
      test::pump(0.1);
    }
    return any;
  }

  // The alert of these flows with this title, once it is up and active.
  ListAlert* alertTitled(const std::string& title) {
    ListAlert* alert = nullptr;
    EXPECT_TRUE(test::runUntil([&] {
      alert = SyncSheets::shown();
      return alert && alert->title() == title && alert->window().is_active() && alert->button(0).get_width() > 0;
    }, 30)) << title << " (shown: " << (SyncSheets::shown() ? SyncSheets::shown()->title() + ": " + alertText() : "none") << ")";
    return alert;
  }

  // The lines of the alert shown now.
  static std::string alertText() {
    std::string out;
    std::function<void(Gtk::Widget&)> walk = [&](Gtk::Widget& w) {
      if (auto* l = dynamic_cast<Gtk::Label*>(&w)) out += l->get_text().raw() + "\n";
      for (auto* child = w.get_first_child(); child; child = child->get_next_sibling()) walk(*child);
    };
    if (auto* alert = SyncSheets::shown()) walk(alert->window());
    return out;
  }

  // Whether the alert shown now has a line holding `text`.
  static bool alertSays(const std::string& text) {
    auto* alert = SyncSheets::shown();
    if (!alert) return false;
    std::function<bool(Gtk::Widget&)> walk = [&](Gtk::Widget& w) {
      if (auto* l = dynamic_cast<Gtk::Label*>(&w); l && l->get_text().raw().find(text) != std::string::npos) return true;
      for (auto* child = w.get_first_child(); child; child = child->get_next_sibling())
        if (walk(*child)) return true;
      return false;
    };
    return walk(alert->window());
  }

  bool focusedIn(ListAlert& alert, Gtk::Widget& widget) {
    auto* focus = alert.window().get_focus();
    return focus && (focus == &widget || focus->is_ancestor(widget));
  }

  void capture(Gtk::Window& window, const std::string& name) {
    if (const char* captures = g_getenv("QUOVA_CAPTURE_DIR")) {
      test::pump(0.3);
      EXPECT_TRUE(test::capturePng(window, fs::path(captures) / name));
    }
  }

  // Joins with the code typed into the join dialog that the Sync menu shows.
  void joinWithKeys(test::Input& input, Doc& doc, const std::string& code, const std::string& expect) {
    chooseSyncItem(input, doc, "syncJoin", "Join Server\u2026");
    auto* alert = alertTitled("Join a Sync Server");
    ASSERT_NE(alert, nullptr);
    ASSERT_TRUE(test::runUntil([&] { return focusedIn(*alert, *SyncSheets::joinForm().code); }, 5))
        << "with a remembered server the focus starts in the invite code";
    EXPECT_EQ(SyncSheets::joinForm().server->get_text().raw(), server);
    test::clickWidget(input, *SyncSheets::joinForm().code);
    typeText(code);
    press(XK_Return);
    ASSERT_NE(alertTitled(expect), nullptr);
  }

  test::TempFolder folder{"quova-sync-join"};
  test::SyncTestServer sync{folder.path()};
  std::string server;
};

TEST_F(SyncJoinConnectWindow, JoinedWithTypedKeysTheDrawingIsUploadedOnceAndARevokedTokenCannotListProjects) {
  test::Input input;
  ASSERT_TRUE(input.usable()) << "the X server's test extension";
  delegate->buildMenu();
  fs::create_directories(folder.path() / "copy");
  const fs::path drawing = folder.path() / "A-101.pdf";
  ASSERT_TRUE(test::makeSheets(drawing, 1));
  fs::copy_file(drawing, folder.path() / "copy" / "A-101.pdf");
  auto doc = openActive(drawing);
  ASSERT_TRUE(doc);

  // Joining: no server is remembered, so the focus starts in "Server:"; the address is typed with a
  // blank and a trailing slash.
  chooseSyncItem(input, *doc, "syncJoin", "Join Server\u2026");
  auto* join = alertTitled("Join a Sync Server");
  ASSERT_NE(join, nullptr);
  const auto form = SyncSheets::joinForm();
  ASSERT_TRUE(test::runUntil([&] { return focusedIn(*join, *form.server); }, 5));
  // The first keys go where the pointer put the keyboard's focus, once the sheet has it.
  test::clickWidget(input, *form.server);
  ASSERT_TRUE(test::runUntil([&] { return focusedIn(*join, *form.server); }, 5));
  typeText(server + "/ ");
  press(XK_Tab);
  ASSERT_TRUE(test::runUntil([&] { return focusedIn(*join, *form.code); }, 5));
  typeText(sync.admin("invite --project 'Tower A'"));
  press(XK_Tab);
  ASSERT_TRUE(test::runUntil([&] { return focusedIn(*join, *form.name); }, 5));
  typeText("Ann Lee");
  ASSERT_TRUE(test::runUntil([&] { return form.name->get_text() == "Ann Lee"; }, 5)) << form.name->get_text();
  EXPECT_EQ(form.server->get_text().raw(), server + "/ ");
  capture(join->window(), "sync-join-sheet.png");
  test::clickWidget(input, join->button(0));

  auto* joined = alertTitled("Joined Tower A");
  ASSERT_NE(joined, nullptr);
  const std::string token = syncWindowKeyring(server);
  EXPECT_FALSE(token.empty()) << "the keyring holds the token under the normalized server";
  EXPECT_EQ(SyncStore::servers(), std::vector<std::string>{server});
  joined->answer(ListAlert::first);

  // Joining a second project with the token held keeps that token.
  joinWithKeys(input, *doc, sync.admin("invite --project 'Tower B'"), "Joined Tower B");
  EXPECT_EQ(syncWindowKeyring(server), token);
  SyncSheets::shown()->answer(ListAlert::first);

  // Connecting lists both projects; Connect writes the link and uploads the drawing.
  chooseSyncItem(input, *doc, "syncConnectDoc", "Connect Document to Project\u2026");
  auto* connect = alertTitled("Connect \u201CA-101.pdf\u201D to a project");
  ASSERT_NE(connect, nullptr);
  const auto choice = SyncSheets::connectForm();
  ASSERT_EQ(choice.project->items().size(), 2u);
  EXPECT_EQ(choice.project->items()[0].title, "Tower A");
  EXPECT_EQ(choice.project->items()[1].title, "Tower B");
  EXPECT_EQ(choice.path->get_text().raw(), "A-101.pdf");
  capture(connect->window(), "sync-connect-sheet.png");
  testing::internal::CaptureStderr();
  test::clickWidget(input, connect->button(0));
  const fs::path projects = sync.data() / "projects";
  auto issues = [&] {
    std::size_t n = 0;
    if (fs::exists(projects))
      for (const auto& entry : fs::recursive_directory_iterator(projects)) n += entry.path().extension() == ".pdf";
    return n;
  };
  const bool uploaded = test::runUntil([&] { return issues() == 1; }, 30);
  test::pump(0.5);
  std::string said = testing::internal::GetCapturedStderr();
  ASSERT_TRUE(uploaded);
  EXPECT_NE(said.find("[sync] connected (uploaded)"), std::string::npos) << said;
  EXPECT_EQ(said.find(token), std::string::npos) << "no token on standard error";
  const auto link = SyncLinkFile::read(drawing);
  ASSERT_TRUE(link);
  EXPECT_EQ(link->server, server);
  EXPECT_EQ(link->projectName, "Tower A");
  EXPECT_EQ(link->path, "A-101.pdf");
  EXPECT_TRUE(fs::exists(folder.path() / ".quova" / "A-101.pdf.sync.json"));

  // A copy under the same path finds the project's document and uploads nothing.
  auto copy = openActive(folder.path() / "copy" / "A-101.pdf");
  ASSERT_TRUE(copy);
  chooseSyncItem(input, *copy, "syncConnectDoc", "Connect Document to Project\u2026");
  ASSERT_NE(alertTitled("Connect \u201CA-101.pdf\u201D to a project"), nullptr);
  SyncSheets::connectForm().path->set_text("  a-101.PDF\t");
  testing::internal::CaptureStderr();
  SyncSheets::shown()->answer(ListAlert::first);
  test::runUntil([&] { return SyncLinkFile::read(folder.path() / "copy" / "A-101.pdf").has_value(); }, 10);
  test::pump(1.5);
  said = testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("[sync] connected (exists)"), std::string::npos) << said;
  EXPECT_EQ(issues(), 1u);
  EXPECT_EQ(SyncLinkFile::read(folder.path() / "copy" / "A-101.pdf")->path, "a-101.PDF");

  // A revoked token can no longer list the projects. Should the drawing's live connection connect again
  // meanwhile, as it can on a loaded machine, the server refuses it too, and that notice stands over the
  // window and takes its clicks: it is answered and the command chosen again.
  EXPECT_EQ(sync.admin("revoke --member 'Ann Lee'"), "1");
  const auto listFailed = [] {
    auto* alert = SyncSheets::shown();
    return alert && alert->title() == "Couldn't list projects" && alert->window().is_active() &&
           alert->button(0).get_width() > 0;
  };
  for (int attempt = 0; attempt < 3 && !listFailed(); ++attempt) {
    // A notice shown meanwhile disables the menus until it is answered.
    test::runUntil([&] {
      answerSyncNotices();
      delegate->menus().refresh();
      return delegate->menus().bar()->enabled("syncConnectDoc");
    }, 20);
    chooseSyncItem(input, *copy, "syncConnectDoc", "Connect Document to Project\u2026");
    if (HasFatalFailure()) return;
    test::runUntil([&] { return listFailed() || answerSyncNotices(); }, 30);
  }
  ASSERT_NE(alertTitled("Couldn't list projects"), nullptr);
  EXPECT_TRUE(alertSays("projects failed: 401"));
}

TEST_F(SyncJoinConnectWindow, CancelAFailedJoinOrABeepNeverConnectsAndPlainHttpElsewhereIsRefused) {
  delegate->buildMenu();
  const fs::path drawing = folder.path() / "S-201.pdf";
  ASSERT_TRUE(test::makeSheets(drawing, 1));
  auto doc = openActive(drawing);
  ASSERT_TRUE(doc);
  struct Case {
    const char* name;
    std::string server;
    std::string code;
    int button;
    std::string after;  // the alert that follows, or none
  };
  const Case cases[] = {
      {"cancel", server, "AAAA-BBBB-CCCC", ListAlert::first + 1, ""},
      {"no code: a beep", server, "", ListAlert::first, ""},
      {"a code the server does not know", server, "AAAA-BBBB-CCCC", ListAlert::first, "Couldn't join"},
      {"plain http to another host", "http://sync.acme.example", "AAAA-BBBB-CCCC", ListAlert::first, "Couldn't join"},
  };
  for (const auto& c : cases) {
    // With no server joined, connecting asks to join first.
    SyncSheets::showConnect(*doc);
    ASSERT_NE(alertTitled("Join a Sync Server"), nullptr) << c.name;
    SyncSheets::joinForm().server->set_text(c.server);
    SyncSheets::joinForm().code->set_text(c.code);
    SyncSheets::shown()->answer(c.button);
    if (!c.after.empty()) {
      ASSERT_NE(alertTitled(c.after), nullptr) << c.name;
      EXPECT_TRUE(alertSays(c.server.starts_with("http://sync") ? "would travel unencrypted" : "redeem failed: 403"))
          << c.name;
      SyncSheets::shown()->answer(ListAlert::first);
    }
    test::pump(1.0);
    EXPECT_EQ(SyncSheets::shown(), nullptr) << c.name << ": nothing continues";
    EXPECT_TRUE(SyncStore::servers().empty()) << c.name;
    EXPECT_FALSE(fs::exists(SyncLinkFile::path(drawing))) << c.name;
  }
}

}  // namespace
