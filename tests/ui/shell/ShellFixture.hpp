#pragma once
// A delegate of its own per test, on one registered application that the tests share, with the
// session kept in memory and a fixed working area.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <set>

#include "app/document/Doc.hpp"
#include "app/shell/AppDelegate.hpp"
#include "tests/support/UiTestSupport.hpp"

namespace quova::test {

inline const std::filesystem::path kSample =
    std::filesystem::path(QUOVA_SOURCE_DIR) / "resources" / "Samples" / "A-101 First Floor Plan.pdf";

inline Glib::RefPtr<Gtk::Application> shellApp() {
  static Glib::RefPtr<Gtk::Application> app = [] {
    startGtk();
    auto a = Gtk::Application::create("com.brenmoor.quova.shelltests", Gio::Application::Flags::NON_UNIQUE);
    a->register_application();
    return a;
  }();
  return app;
}

class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_setenv("QUOVA_ENGINE_RECORD", "1", TRUE);
    app = shellApp();
    start({});
  }

  // A fresh delegate with these launch arguments. The test keeps no document of the last one.
  void start(std::vector<std::string> args) {
    closeAll();
    delegate = std::make_unique<AppDelegate>();
    delegate->attach(app, LaunchArgs(std::move(args)));
    delegate->setDefaults({[this](std::string_view key) -> std::optional<Json> {
                             auto it = stored.find(std::string(key));
                             return it == stored.end() ? std::nullopt : std::optional(it->second);
                           },
                           [this](std::string_view key, const Json& value) { stored[std::string(key)] = value; }});
    delegate->placement().setWorkingArea([this] { return area; });
  }

  void TearDown() override { closeAll(); }

  // Closes the modal windows a test left open (a sheet, a question, a file dialog) as their close
  // button would, and hides any that stays: one left on screen would take the pointer and keys from the
  // windows of the tests after it.
  static void closeModals() {
    std::set<GtkWindow*> refused;
    for (int round = 0; round < 20; ++round) {
      GtkWindow* open = nullptr;
      GList* toplevels = gtk_window_list_toplevels();
      for (GList* l = toplevels; l && !open; l = l->next) {
        auto* w = GTK_WINDOW(l->data);
        if (gtk_widget_get_visible(GTK_WIDGET(w)) && gtk_window_get_modal(w) && !refused.contains(w)) open = w;
      }
      g_list_free(toplevels);
      if (!open) return;
      const char* title = gtk_window_get_title(open);
      std::fprintf(stderr, "[fixture] closing the modal window \"%s\" left open\n", title ? title : "");
      // Its owner may release it while it closes: it is looked up again on the next round.
      g_object_ref(open);
      gtk_window_close(open);
      runUntil([&] { return !gtk_widget_get_visible(GTK_WIDGET(open)); }, 1);
      if (gtk_widget_get_visible(GTK_WIDGET(open))) {
        gtk_widget_set_visible(GTK_WIDGET(open), FALSE);
        refused.insert(open);
      }
      g_object_unref(open);
      pump(0.05);
    }
  }

  void closeAll() {
    closeModals();
    if (!delegate) return;
    // A window's own first idle work runs before it closes.
    pump(0.05);
    {
      auto docs = delegate->docs();
      for (auto& d : docs) d->close();
    }
    runUntil([&] { return delegate->docs().empty(); }, 5);
    // A closed document is freed on a later turn; none may outlive the delegate it answers to.
    EXPECT_TRUE(runUntil([] { return Doc::liveCount() == 0; }, 5)) << Doc::liveCount() << " documents still alive";
    delegate.reset();
    pump(0.05);
    closeModals();
  }

  bool loaded(Doc& doc) {
    return runUntil([&] { return doc.url().has_value(); }, 30);
  }

  // `file` open in a new window of the delegate, once its `pages` sheets are read and the window is
  // active; none (a failure) when it is not.
  std::shared_ptr<Doc> openActive(const std::filesystem::path& file, int pages = 1) {
    auto doc = delegate->newDoc();
    delegate->openIn(*doc, file);
    if (!runUntil([&] { return doc->pageCount() == pages && doc->isReady(); }, 60)) {
      ADD_FAILURE() << file << " opens with " << pages << " sheets";
      return nullptr;
    }
    doc->window().present();
    if (!runUntil([&] { return delegate->focusedDoc() == doc && doc->window().is_active(); }, 10)) {
      ADD_FAILURE() << "the window of " << file << " is active";
      return nullptr;
    }
    return doc;
  }

  Glib::RefPtr<Gtk::Application> app;
  std::unique_ptr<AppDelegate> delegate;
  std::map<std::string, Json> stored;
  WindowFrame area{0, 0, 1920, 1200};
};

}  // namespace quova::test
