/*
 * Decides which window a document's tab belongs to and moves it there, and drives a timed
 * developer capture of several tabs. A new document passes through adopt, which has
 * frontDocumentWindow pick a window and attach move the document into it. The menu commands enter
 * through perform, act on the focused document's window and likewise move documents with
 * Doc::moveTo. The capture aid runs on three one-shot timers that share one list of weakly held
 * documents: the first fills it, the second turns the sheets, and the third starts captureTabs,
 * which reschedules itself until it succeeds or its tries run out.
 */
#include "app/shell/Tabs.hpp"

#include <cstdio>
#include <sstream>

#include "app/document/Doc.hpp"
#include "app/foundation/PdfFilter.hpp"
#include "app/shell/AppDelegate.hpp"
#include "app/shell/ScreenshotRun.hpp"
#include "core/foundation/FileSettingsStore.hpp"
#include "core/shell/TabGroups.hpp"

namespace fs = std::filesystem;

namespace quova::Tabs {

bool openInTabs() { return TabGroups::openInTabs(FileSettingsStore::standard().object(TabGroups::openInTabsKey)); }

void setOpenInTabs(bool on, const std::vector<std::shared_ptr<Doc>>& docs) {
  // The setting is stored before the windows are told, because configure reads it back from the
  // store; the other way round, every window would get the old mode.
  FileSettingsStore::standard().set(TabGroups::openInTabsKey, Json(on));
  settingChanged(docs);
}

void configure(DocWindow& window) { window.tabbingMode = std::string(TabGroups::modeName(TabGroups::modeFor(openInTabs()))); }

void settingChanged(const std::vector<std::shared_ptr<Doc>>& docs) {
  // A window with three tabs is configured three times here, with the same mode each time.
  for (const auto& d : docs) configure(d->window());
}

DocWindow* frontDocumentWindow(AppDelegate& app, const DocWindow* excluding) {
  auto gtkApp = app.application();
  Gtk::Window* active = gtkApp ? gtkApp->get_active_window() : nullptr;
  // These two lists run in parallel: entry i of both describes the same window, and the index
  // stored in the state is what TabGroups::frontWindow answers with.
  std::vector<DocWindow*> windows;
  std::vector<TabGroups::WindowState> stack;
  auto isDocWindow = [&](Gtk::Window* w) {
    for (const auto& d : app.docs())
      if (&d->window() == w) return true;
    return false;
  };
  // The application lists its windows most recently focused first; without one, the documents' order.
  std::vector<Gtk::Window*> order;
  if (gtkApp)
    for (auto* w : gtkApp->get_windows()) order.push_back(w);
  // Adds document windows the application does not list. The search also covers those just
  // appended, so a window shared by several documents is entered once.
  for (const auto& d : app.docs())
    if (std::find(order.begin(), order.end(), &d->window()) == order.end()) order.push_back(&d->window());
  for (auto* w : order) {
    TabGroups::WindowState s;
    s.window = static_cast<int>(windows.size());
    // Windows that cannot take a tab are marked rather than skipped, which leaves their place in
    // the focus order visible to TabGroups.
    s.candidate = w && w != excluding && isDocWindow(w);
    s.key = s.main = w && w == active && w->is_active();
    s.visible = w && w->get_visible();
    // The cast gives null for a window that is not a document window; the null is stored all the
    // same so that the indices stay in step with the stack.
    windows.push_back(dynamic_cast<DocWindow*>(w));
    stack.push_back(s);
  }
  auto chosen = TabGroups::frontWindow(stack);
  return chosen ? windows[static_cast<size_t>(*chosen)] : nullptr;
}

void attach(Doc& doc, DocWindow& other) {
  if (&doc.window() == &other) return;
  auto target = std::shared_ptr<DocWindow>();
  // A DocWindow reference gives no ownership, so the shared pointer moveTo needs is fetched
  // through the target's selected document. That document also serves as the neighbour for the new
  // tab. A target without tabs has no selected document, and nothing moves.
  auto selected = other.tabs().selected();
  if (!selected) return;
  target = selected->sharedWindow();
  doc.moveTo(target, selected.get());
  doc.present();
}

void adopt(AppDelegate& app, Doc& doc) {
  // The mode is set even when the setting is off or no other window is found; in those cases the
  // document stays in its own window.
  configure(doc.window());
  if (!openInTabs()) return;
  if (auto* front = frontDocumentWindow(app, &doc.window())) attach(doc, *front);
}

namespace {

// A document window of the same size as `like`, for a tab leaving it.
std::shared_ptr<DocWindow> newWindowLike(AppDelegate& app, DocWindow& like) {
  int w = 0, h = 0;
  like.get_default_size(w, h);
  auto fresh = std::make_shared<DocWindow>(w, h);
  configure(*fresh);
  app.watchWindow(*fresh);
  return fresh;
}

}  // namespace

// The returned pointer owns nothing and points into the new window. The copy held by the idle
// callback keeps that window alive past the return, until the main loop is next idle; by then the
// arriving document must hold it.
TabHost* detachedWindow(AppDelegate& app, DocWindow& from) {
  auto fresh = newWindowLike(app, from);
  // The dropped tab's document holds the window once the tab has arrived, right after this returns.
  Glib::signal_idle().connect_once([fresh] {});
  fresh->present();
  return &fresh->tabs();
}

void perform(AppDelegate& app, TabAction action) {
  auto doc = app.focusedDoc();
  if (!doc) return;
  auto& window = doc->window();
  switch (action) {
    case TabAction::previous:
      window.tabs().selectRelative(-1);
      break;
    case TabAction::next:
      window.tabs().selectRelative(1);
      break;
    case TabAction::moveToNewWindow: {
      // With a single tab the command ends here: no window is made and the menu refresh below is
      // not reached.
      if (window.tabs().count() < 2) return;
      doc->moveTo(newWindowLike(app, window));
      doc->present();
      break;
    }
    case TabAction::mergeAll: {
      // The target is fixed before the loop, so every document is compared with the same window
      // and those already in it keep their tabs untouched.
      auto target = doc->sharedWindow();
      for (const auto& d : app.docs())
        if (&d->window() != target.get()) d->moveTo(target);
      doc->present();
      break;
    }
    case TabAction::toggleTabBar:
      window.tabs().toggleTabBar();
      break;
    case TabAction::showAll:
      window.tabs().showAll(window.title().label());
      break;
  }
  app.menus().schedule();
}

void newWindowForTab(AppDelegate& app, DocWindow* anchor) {
  auto panel = Gtk::FileChooserNative::create("Open", Gtk::FileChooser::Action::OPEN, "Open", "Cancel");
  panel->set_select_multiple(true);
  panel->add_filter(pdfFilter());
  // Nothing else in this function outlives the return with a reference to the panel, so the
  // callback holds one. It sits in a shared holder so that the callback can empty it; otherwise
  // panel and callback would keep each other alive.
  auto keep = std::make_shared<Glib::RefPtr<Gtk::FileChooserNative>>(panel);
  // The anchor is held by the documents whose tabs it shows; it is looked for again when the panel ends.
  panel->signal_response().connect([&app, keep, anchor](int response) {
    // This local reference keeps the panel alive to the end of the callback, after the holder is
    // emptied. Emptying comes before the response check, so a cancelled panel is released too.
    auto p = *keep;
    keep->reset();
    if (response != Gtk::ResponseType::ACCEPT) return;
    std::vector<std::string> chosen;
    auto files = p->get_files();
    for (guint i = 0; files && i < files->get_n_items(); ++i)
      if (auto file = std::dynamic_pointer_cast<Gio::File>(files->get_object(i)); file && !file->get_path().empty())
        chosen.push_back(file->get_path());
    app.openInNewTabs(chosen, anchor);
  });
  panel->show();
}

// Builds one entry per document, not per window. With A and B in one window and C in another, the
// group numbers are 0, 0, 1, and the first two entries carry the same titles. Numbers follow the
// first appearance of each window in the list.
std::string describe(const std::vector<std::shared_ptr<Doc>>& docs) {
  std::vector<TabGroups::DocGroup> groups;
  std::vector<const DocWindow*> ids;
  for (const auto& d : docs) {
    const DocWindow* w = &d->window();
    auto at = std::find(ids.begin(), ids.end(), w);
    // Inserting may move the list's storage, so the iterator is replaced by the one insert
    // returns; the subtraction below relies on that.
    if (at == ids.end()) at = ids.insert(ids.end(), w);
    TabGroups::DocGroup g;
    g.group = static_cast<int>(at - ids.begin());
    auto selected = d->window().tabs().selected();
    auto tabs = d->window().tabs().docs();
    for (size_t i = 0; i < tabs.size(); ++i) {
      g.titles.push_back(tabs[i]->title());
      if (tabs[i] == selected) g.selected = i;
    }
    groups.push_back(std::move(g));
  }
  return TabGroups::describe(groups);
}

std::optional<int> screenshotTabs() {
  const char* v = g_getenv("QUOVA_SCREENSHOT_TABS");
  if (!v) return std::nullopt;
  try {
    size_t used = 0;
    int n = std::stoi(v, &used);
    // The whole text must be a number: "3" gives 3, while "3x" stops after one of two characters
    // and gives nothing. Text without a number, or one too large for int, throws and ends in the
    // catch.
    if (used != std::string(v).size() || n < 2) return std::nullopt;
    return n;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

namespace {

std::vector<std::string> tabFiles() {
  std::vector<std::string> out;
  const char* v = g_getenv("QUOVA_SCREENSHOT_TABS_FILES");
  if (!v) return out;
  std::stringstream in(v);
  std::string part;
  // Empty parts take no place: "a.pdf,,b.pdf" gives two files. A comma always separates, so a path
  // cannot contain one.
  while (std::getline(in, part, ','))
    if (!part.empty()) out.push_back(part);
  return out;
}

std::string menuItems(AppDelegate& app, const std::string& menu, bool tabItemsOnly) {
  std::string out;
  auto* bar = app.menus().bar();
  if (!bar) return out;
  const MenuNode* m = nullptr;
  for (const auto& n : bar->tree().children)
    if (n.title == menu) m = &n;
  if (!m) return out;
  // Only direct items count; separators and the contents of submenus are left out. The tab filter
  // is a case-sensitive search for "Tab" in the title.
  for (const auto& n : m->children) {
    if (n.kind != MenuNode::Kind::Item) continue;
    if (tabItemsOnly && n.title.find("Tab") == std::string::npos) continue;
    if (!out.empty()) out += ", ";
    out += n.title;
  }
  return out;
}

void after(double seconds, std::function<void()> work) {
  // Fractions of a millisecond are cut off; 0.5 becomes 500. No connection is kept to call the
  // work off, so callbacks using a document hold it weakly.
  Glib::signal_timeout().connect_once(std::move(work), static_cast<unsigned>(seconds * 1000));
}

// The sheet the k-th added tab (counted from 1) turns to: index k, or the last sheet when there are fewer.
long long sheetFor(const Doc& doc, size_t k) {
  // With 3 sheets, k = 1 gives index 1 and k = 5 gives index 2. A document without sheets gives 0,
  // not -1.
  return std::min(static_cast<long long>(k), std::max(0LL, doc.pageCount() - 1));
}

void turn(Doc& doc, size_t k) { doc.call("window.quova.goTo(" + std::to_string(sheetFor(doc, k)) + ")"); }

// The tab to be captured shows its file at its sheet; when it does not yet, it is asked again.
bool lastTurned(const std::vector<std::weak_ptr<Doc>>& added) {
  // The list's size is also the last tab's k, as k counts from 1. An empty list or a closed last
  // document counts as turned, so the capture does not wait for it.
  if (added.empty()) return true;
  auto d = added.back().lock();
  if (!d) return true;
  if (d->pageCount() > 0 && d->pageIndex() == sheetFor(*d, added.size())) return true;
  if (d->pageCount() > 0) turn(*d, added.size());
  return false;
}

// The last tab comes to the front and its window is captured once that tab shows its file at its sheet
// (a busy machine takes longer than the aid's timers); a window not laid out yet is tried again.
void captureTabs(AppDelegate& app, std::weak_ptr<Doc> weakFirst, std::shared_ptr<std::vector<std::weak_ptr<Doc>>> added,
                 int n, std::string out, int triesLeft, bool settled) {
  std::shared_ptr<Doc> last = added->empty() ? nullptr : added->back().lock();
  if (!last) last = weakFirst.lock();
  if (!last) return;
  last->present();
  bool shown = lastTurned(*added);
  // The first pass that finds the sheet shown only schedules another in two seconds, marked
  // settled. On the last try this wait is skipped and the capture is attempted at once.
  if (shown && !settled && triesLeft > 1) {
    // The web view hands the frame it painted to the window a moment later.
    after(2.0, [&app, weakFirst, added, n, out, triesLeft] { captureTabs(app, weakFirst, added, n, out, triesLeft - 1, true); });
    return;
  }
  std::string png = out;
  // "out.png" with n = 3 becomes "out-tab3.png", and "out" gives the same name.
  if (png.size() > 4 && png.compare(png.size() - 4, 4, ".png") == 0) png.resize(png.size() - 4);
  png += "-tab" + std::to_string(n) + ".png";
  bool captured = shown && ScreenshotRun::capture(last->window(), png).has_value();
  if (!captured && triesLeft > 1) {
    // A tab that has turned since is given its moment again.
    after(0.5, [&app, weakFirst, added, n, out, triesLeft, keep = settled && shown] {
      captureTabs(app, weakFirst, added, n, out, triesLeft - 1, keep);
    });
    return;
  }
  if (captured) std::fprintf(stderr, "[screenshot] %s\n", png.c_str());
  else std::fputs("[screenshot] capture failed\n", stderr);
  std::fprintf(stderr, "[tabs] %s\n", describe(app.docs()).c_str());
  std::fprintf(stderr, "[tabs] mode %s tab bar %s\n", last->window().tabbingMode.c_str(),
               last->window().tabs().tabBarVisible() ? "true" : "false");
  std::fprintf(stderr, "[tabs] window menu: %s\n", menuItems(app, "Window", false).c_str());
  std::fprintf(stderr, "[tabs] view menu tab items: %s\n", menuItems(app, "View", true).c_str());
  // The first document's own capture would wait for a tab that is not shown: the run ends here.
  app.quitAfterCapture();
}

}  // namespace

void screenshotAid(AppDelegate& app, std::shared_ptr<Doc> first, int n, const std::string& out) {
  std::weak_ptr<Doc> weakFirst = first;
  auto added = std::make_shared<std::vector<std::weak_ptr<Doc>>>();
  after(0.8, [&app, weakFirst, n, added] {
    auto first = weakFirst.lock();
    if (!first) return;
    auto files = tabFiles();
    for (int k = 1; k < n; ++k) {
      // Tab k takes file k - 1 of the list; beyond its end the first document's own file is opened
      // again, or the path it is still opening.
      std::string file = static_cast<size_t>(k - 1) < files.size()
                             ? files[static_cast<size_t>(k - 1)]
                             : (first->url() ? first->url()->string() : app.openingPath(*first).value_or(""));
      auto doc = app.newDoc();
      attach(*doc, first->window());
      std::error_code ec;
      // The error code form does not throw; on failure the path is passed on as given.
      fs::path absolute = fs::absolute(file, ec);
      app.openIn(*doc, ec ? fs::path(file) : absolute);
      added->push_back(doc);
    }
  });
  after(2.2, [added] {
    for (size_t k = 0; k < added->size(); ++k)
      if (auto d = (*added)[k].lock()) {
        // The turn may have to wait until the document opens; a strong pointer in it would keep a
        // closed document alive meanwhile.
        std::weak_ptr<Doc> weak = d;
        auto turnNow = [weak, k] {
          if (auto doc = weak.lock()) turn(*doc, k + 1);
        };
        // A tab still opening turns once its first sheet shows.
        if (d->pageCount() > 0) turnNow();
        else d->afterNextOpen(turnNow);
      }
  });
  after(3.0, [&app, weakFirst, added, n, out] { captureTabs(app, weakFirst, added, n, out, 40, false); });
}

}  // namespace quova::Tabs
