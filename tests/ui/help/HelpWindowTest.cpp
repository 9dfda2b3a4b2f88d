// The help window on the real guide and on a guide of the test's own: the Help key opens it, Ctrl+F puts
// the keys in its search field, web links go to the desktop's program and nothing else leaves the guide;
// the guide's search finds every item of the menu bar by its title, and its index holds every page.
#include <gtest/gtest.h>
#include <webkit/webkit.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "app/help/HelpWindow.hpp"
#include "app/shell/MainMenuBuilder.hpp"
#include "core/shell/MainMenu.hpp"
#include "tests/support/TempFolder.hpp"
#include "tests/ui/shell/ShellFixture.hpp"
// Last: it brings the X11 headers, whose macros clash with names above.
#include "tests/support/UiTest.hpp"

namespace fs = std::filesystem;
using namespace quova;

namespace {

// The value of a script in the help window's page, as JSON text; empty on an error or after 10 s.
std::string helpEvaluate(WebKitWebView* web, const std::string& script) {
  struct Wait {
    std::string value;
    bool done = false;
  };
  auto* wait = new std::shared_ptr<Wait>(std::make_shared<Wait>());
  std::shared_ptr<Wait> mine = *wait;
  const std::string wrapped = "JSON.stringify(" + script + ")";
  webkit_web_view_evaluate_javascript(
      web, wrapped.c_str(), -1, nullptr, nullptr, nullptr,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        auto* held = static_cast<std::shared_ptr<Wait>*>(data);
        if (JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, nullptr)) {
          if (jsc_value_is_string(value)) {
            char* text = jsc_value_to_string(value);
            (*held)->value = text;
            g_free(text);
          }
          g_object_unref(value);
        }
        (*held)->done = true;
        delete held;
      },
      wait);
  test::runUntil([&] { return mine->done; }, 10);
  return mine->value;
}

void helpWrite(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file) << text;
}

class HelpWindowTest : public test::ShellTest {
 protected:
  // The desktop's handler of web and mail links is a program of the test's that writes each address it
  // is given into `recorded`.
  static void SetUpTestSuite() {
    static test::TempFolder home;
    desktop() = home.path();
    const fs::path data = home.path() / "data", config = home.path() / "config";
    helpWrite(data / "applications" / "quova-test-links.desktop",
              "[Desktop Entry]\nType=Application\nName=Link Recorder\nExec=/bin/sh -c 'echo \"$0\" >> " +
                  (home.path() / "recorded").string() +
                  "' %u\nMimeType=x-scheme-handler/https;x-scheme-handler/http;x-scheme-handler/mailto;\n");
    helpWrite(config / "mimeapps.list",
              "[Default Applications]\nx-scheme-handler/https=quova-test-links.desktop\n"
              "x-scheme-handler/http=quova-test-links.desktop\nx-scheme-handler/mailto=quova-test-links.desktop\n");
    g_setenv("XDG_DATA_HOME", data.c_str(), TRUE);
    g_setenv("XDG_CONFIG_HOME", config.c_str(), TRUE);
  }
  static fs::path& desktop() {
    static fs::path folder;
    return folder;
  }
  static std::string recorded() {
    std::ifstream in(desktop() / "recorded");
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // The page the help window shows, once it has loaded.
  static std::string helpPage() {
    auto* help = HelpWindow::existing();
    if (!help) return "";
    const char* uri = webkit_web_view_get_uri(help->web());
    return uri ? uri : "";
  }
  static bool helpReady() {
    auto* help = HelpWindow::existing();
    return help && help->navigator().ready() && !webkit_web_view_is_loading(help->web());
  }
};

}  // namespace

TEST_F(HelpWindowTest, TheHelpKeyOpensTheGuideAndCtrlFPutsTheKeysInItsSearchField) {
  auto& keys = uitest::XInput::get();
  ASSERT_TRUE(keys.available()) << "the X server's test extension is needed";
  start({test::kSample.string()});
  delegate->launch();
  ASSERT_EQ(delegate->docs().size(), 1u);
  auto doc = delegate->docs()[0];
  ASSERT_TRUE(loaded(*doc));
  doc->window().present();
  ASSERT_TRUE(test::runUntil([&] { return doc->window().is_active(); }, 10));

  // Help ▸ Quova PDF Help: Ctrl+? (Ctrl+Shift+/).
  keys.chord({GDK_KEY_Control_L, GDK_KEY_Shift_L, GDK_KEY_slash});
  ASSERT_TRUE(test::runUntil([] { return helpReady(); }, 20)) << "the help window opened";
  auto* help = HelpWindow::existing();
  EXPECT_EQ(helpPage(), "quova-help://guide/index.html");
  EXPECT_EQ(help->get_title(), "Quova PDF Help");
  EXPECT_EQ(helpEvaluate(help->web(), "document.title"), "\"Quova PDF Help\"");
  EXPECT_EQ(helpEvaluate(help->web(), "quovaHelp.count() > 5"), "true") << "the guide's search index is there";
  ASSERT_TRUE(test::runUntil([&] { return help->is_active(); }, 10));

  keys.chord({GDK_KEY_Control_L, GDK_KEY_f});
  EXPECT_TRUE(test::runUntil([&] { return helpEvaluate(help->web(), "document.activeElement.id") == "\"help-search\""; }, 10))
      << "Ctrl+F focuses the guide's search field";
  for (guint key : {GDK_KEY_d, GDK_KEY_o, GDK_KEY_o, GDK_KEY_r}) keys.tap(key);
  EXPECT_TRUE(test::runUntil([&] { return helpEvaluate(help->web(), "document.getElementById('help-search').value") == "\"door\""; }, 10));
  EXPECT_TRUE(test::runUntil([&] { return helpEvaluate(help->web(), "document.getElementById('results').className") == "\"shown\""; }, 10))
      << "typing searches the guide";

  // A second show brings the window forward without loading the page again: the search stays.
  HelpWindow::showGuide(delegate->defaults());
  test::pump(0.5);
  EXPECT_EQ(helpEvaluate(help->web(), "document.getElementById('help-search').value"), "\"door\"");

  // Ctrl+W closes the guide, not the drawing's window; its size is kept.
  keys.chord({GDK_KEY_Control_L, GDK_KEY_w});
  EXPECT_TRUE(test::runUntil([&] { return !help->get_visible(); }, 10));
  EXPECT_EQ(delegate->docs().size(), 1u);
  ASSERT_TRUE(stored.contains("NSWindow Frame QuovaHelp"));
  EXPECT_EQ(stored["NSWindow Frame QuovaHelp"], Json("0 0 1060 760"));
}

TEST_F(HelpWindowTest, AWebLinkGoesToTheDesktopAndALinkToAFileOutsideTheGuideGoesNowhere) {
  auto& pointer = uitest::XInput::get();
  ASSERT_TRUE(pointer.available()) << "the X server's test extension is needed";
  test::TempFolder guide;
  helpWrite(guide.path() / "outside.html", "<p>not the guide's</p>");
  helpWrite(guide.path() / "Help" / "index.html", "<title>Guide</title><p>start</p>");
  helpWrite(guide.path() / "Help" / "links.html",
            "<!DOCTYPE html><style>body{margin:0} a{position:absolute;left:0;width:300px;height:40px;display:block}"
            "</style><a id=web style='top:0' href='https://example.com/plans'>web</a>"
            "<a id=file style='top:60px' href='file://" + (guide.path() / "outside.html").string() + "'>file</a>"
            "<a id=up style='top:120px' href='../outside.html'>up</a>");
  g_setenv("QUOVA_HELP_DIR", (guide.path() / "Help").c_str(), TRUE);
  start({});
  HelpWindow::showGuide(delegate->defaults(), std::nullopt, std::string("links.html"));
  ASSERT_TRUE(test::runUntil([] { return helpReady() && helpPage() == "quova-help://guide/links.html"; }, 20))
      << helpPage();
  auto* help = HelpWindow::existing();
  Gtk::Widget& web = *Glib::wrap(GTK_WIDGET(help->web()));
  ASSERT_TRUE(test::runUntil([&] { return help->is_active(); }, 10));
  test::pump(0.3);

  pointer.click(web, 20, 20);
  EXPECT_TRUE(test::runUntil([] { return recorded().find("https://example.com/plans") != std::string::npos; }, 15))
      << "the desktop's program got the address: " << recorded();
  test::pump(0.5);
  EXPECT_EQ(helpPage(), "quova-help://guide/links.html") << "the guide stays on its page";

  pointer.click(web, 20, 80);
  test::pump(1.0);
  EXPECT_EQ(helpPage(), "quova-help://guide/links.html") << "a link to a local file does nothing";
  // A relative link above the guide's folder stays inside it, where there is no such page.
  pointer.click(web, 20, 140);
  test::pump(1.0);
  EXPECT_EQ(helpEvaluate(help->web(), "document.body ? document.body.textContent.includes(\"not the guide's\") : false"),
            "false")
      << "no file outside the guide's folder is shown";
  EXPECT_EQ(recorded().find("outside"), std::string::npos);
  g_unsetenv("QUOVA_HELP_DIR");
  help->close();
}

TEST_F(HelpWindowTest, TheGuidesSearchFindsEveryItemOfTheMenuBarByItsTitle) {
  start({test::kSample.string()});
  delegate->launch();
  ASSERT_EQ(delegate->docs().size(), 1u);
  ASSERT_TRUE(loaded(*delegate->docs()[0]));
  delegate->menus().refresh();
  auto* bar = delegate->menus().bar();
  ASSERT_NE(bar, nullptr);
  // Each item's title as built and as the bar shows it now (titles that follow the state, such as Show or
  // Hide, are both looked for); the menus filled from the user's files and the document are left out.
  std::set<std::string> titles;
  for (const MenuEntry& e : menuEntries(bar->tree())) {
    titles.insert(e.title);
    if (auto now = bar->title(e.command, e.parameter)) titles.insert(*now);
  }
  ASSERT_GT(titles.size(), 150u) << "the walk reached the whole bar";
  ASSERT_TRUE(titles.contains("Quova PDF Help"));

  HelpWindow::showGuide(delegate->defaults());
  ASSERT_TRUE(test::runUntil([] { return helpReady(); }, 20)) << "the help window opened";
  auto* help = HelpWindow::existing();
  Json list = Json::array();
  for (const auto& t : titles) list.push_back(t);
  // A title is found when the guide's own search lists a section for it and a section names it whole.
  const std::string missing = helpEvaluate(
      help->web(), "(" + list.dump() + ").filter((t) => !(quovaHelp.find(t) > 0 && QUOVA_HELP_INDEX.some("
                   "(e) => (e.title + ' ' + e.text).toLowerCase().includes(t.toLowerCase()))))");
  EXPECT_EQ(missing, "[]") << "menu items the guide does not find by their titles";
  EXPECT_EQ(helpEvaluate(help->web(), "document.getElementById('results').className"), "\"shown\"");

  // The index holds a section of every page of the guide the window shows.
  std::set<std::string> pages;
  for (const auto& f : fs::directory_iterator(HelpWindow::guideFolder()))
    if (f.path().extension() == ".html") pages.insert(f.path().filename().string());
  ASSERT_GT(pages.size(), 10u);
  const std::string indexed = helpEvaluate(help->web(), "[...new Set(QUOVA_HELP_INDEX.map((e) => e.page))].sort()");
  Json want = Json::array();
  for (const auto& p : pages) want.push_back(p);
  EXPECT_EQ(Json::parse(indexed.empty() ? "null" : indexed), want);
  help->close();
}
