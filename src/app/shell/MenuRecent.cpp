// File ▸ Open Recent and the Window menu's window list, as the menu bar follows the application.
#include <algorithm>
#include <filesystem>

#include "app/document/Doc.hpp"
#include "app/document/DocWindow.hpp"
#include "app/shell/AppDelegate.hpp"
#include "app/shell/MenuRefresh.hpp"
#include "app/welcome/Welcome.hpp"
#include "core/shell/RecentMenu.hpp"
#include "core/welcome/Recents.hpp"
#include "platform/files/RecentsServices.hpp"

namespace quova {

// Called from build before bar_ exists, so it only registers callbacks and an observer. A change
// in the recents reaches the bar through schedule and refresh, which returns while there is no
// bar.
void MenuRefresh::installRecentMenus() {
  RecentMenu::setHandlers({
      .open = lifetime_.guard([this](const std::string& url) {
        std::string path;
        try {
          path = Glib::filename_from_uri(url);
        } catch (const Glib::Error&) {
          return;
        }
        // A trailing slash on the URL is what tells a set from a file. It is then cut from the
        // path, so "/jobs/a/" opens as "/jobs/a", while a bare "/" is kept.
        const bool isSet = url.ends_with("/");
        while (isSet && path.size() > 1 && path.ends_with("/")) path.pop_back();
        if (isSet) Welcome::openSet(app_, path);
        else Welcome::open(app_, {path});
      }),
      .clear = [] {
        auto& recents = RecentsServices::shared();
        // The loop walks a copy, since each remove changes the store being listed.
        const RecentsList::List listed = recents.items();
        for (const auto& item : listed) recents.remove(item);
      },
      .count = [] { return RecentsServices::shared().items().size(); },
      .showWindow = lifetime_.guard([this](const std::string& index) {
        std::size_t n = 0;
        try {
          n = std::stoul(index);
        } catch (const std::exception&) {
          return;
        }
        if (n >= listedWindows_.size()) return;
        // The places date from the last fill; a document gone since then no longer locks, and the
        // choice does nothing.
        if (auto doc = listedWindows_[n].lock()) doc->present();
      }),
  });
  recentsObserver_ = NotificationCenter::defaultCenter().observe(
      std::string(Recents::didChange), lifetime_.guard([this](const Notification&) { schedule(); }));
}

void MenuRefresh::fillRecentMenus(const std::shared_ptr<Doc>& focused) {
  bar_->fill("recent", RecentMenu::items(RecentsServices::shared().items()));
  // Each window's tabs in their order, the windows in the order they were made.
  std::vector<RecentMenu::OpenWindow> windows;
  listedWindows_.clear();
  std::vector<const DocWindow*> seen;
  for (const auto& d : app_.docs()) {
    const DocWindow* window = &d->window();
    // The first document met of a window adds all its tabs, so later ones are skipped: A1, B, A2
    // with A1 and A2 in one window gives A1, A2, B.
    if (std::find(seen.begin(), seen.end(), window) != seen.end()) continue;
    seen.push_back(window);
    auto tabs = d->window().tabs().docs();
    if (tabs.empty()) tabs.push_back(d);
    for (const auto& tab : tabs) {
      windows.push_back({d->window().tabs().tabText(*tab), tab == focused});
      // Pushed in step with windows, so a place in the menu's list finds the same tab here.
      listedWindows_.push_back(tab);
    }
  }
  bar_->fill(RecentMenu::windowsRole, RecentMenu::windowItems(windows));
  bar_->setChoice(RecentMenu::showWindow.id, RecentMenu::focusedChoice(windows));
}

}  // namespace quova
