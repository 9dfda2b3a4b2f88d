#pragma once
// The welcome window: 760 × 480, fixed, its own close button and Escape to close. The left column has
// the product's name and version, Open PDF… and Open Folder as Set…, the drop zone, the profile line and
// the show-at-launch switch; the right-hand surface has the beta and sample cards when they show, the
// recent cards and the links to sync, the user guide and the release notes. It reloads the recents on
// every show, when it becomes active and whenever they change. Main thread only.
#include <gtkmm.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/welcome/RecentGridView.hpp"
#include "app/welcome/WelcomeButtons.hpp"
#include "app/welcome/WelcomeSurfaces.hpp"
#include "core/foundation/NotificationCenter.hpp"

namespace quova {

class AppDelegate;

class WelcomeWindow {
 public:
  explicit WelcomeWindow(AppDelegate& app);
  ~WelcomeWindow();
  WelcomeWindow(const WelcomeWindow&) = delete;
  WelcomeWindow& operator=(const WelcomeWindow&) = delete;

  AppDelegate& app() const { return app_; }
  Gtk::Window& window() { return window_; }
  WelcomeRootView& root() { return *root_; }
  RecentGridView& grid() { return *grid_; }
  Gtk::ScrolledWindow& gridScroll() { return *scroll_; }
  DropZoneView& dropZone() { return *zone_; }
  const std::string& countText() const { return count_; }
  bool emptyShown() const;
  std::size_t cardCount() const { return grid_->cards().size(); }
  const std::vector<std::string>& betaTitles() const { return betaTitles_; }
  bool sampleCardShown() const { return sampleCard_ != nullptr; }
  // A button or link of the window by its title; none when it is not shown.
  ChromeControl* control(const std::string& title) const;

  // Builds (again) every view: after the beta card is hidden and after a sample opened.
  void build();
  // Refills the grid from the recents store.
  void reload();
  // Centres the window where the display allows and shows it.
  void present();
  // "hover" lifts the first card and lights the drop zone; "bottom" scrolls the grid to its end.
  void developmentState(const std::string& mode);

 private:
  void addLeftColumn();
  void addSurface();
  // Adds the beta card; answers its height.
  double addBetaCard(Gtk::Fixed& surface);
  void addSampleCard(Gtk::Fixed& surface, double top);
  void openRecent(const RecentItem& item);
  void openSample(bool set);
  void updateFades();
  void releaseNotes();
  // The focused document window (a new one when none is open) comes forward with the join dialog.
  void joinSyncServer();
  void alert(const std::string& message, const std::string& detail, const std::vector<std::string>& buttons,
             std::function<void(int)> answered = {});
  template <typename View, typename... Args>
  View* add(Gtk::Fixed& parent, double x, double y, double width, double height, Args&&... args);

  AppDelegate& app_;
  Gtk::Window window_;
  WelcomeRootView* root_ = nullptr;
  RecentGridView* grid_ = nullptr;
  Gtk::ScrolledWindow* scroll_ = nullptr;
  Gtk::Label* countLabel_ = nullptr;
  std::string count_;
  Gtk::Label* empty_ = nullptr;
  EdgeFadeView* topFade_ = nullptr;
  EdgeFadeView* bottomFade_ = nullptr;
  DropZoneView* zone_ = nullptr;
  Gtk::Widget* sampleCard_ = nullptr;
  double shift_ = 0;
  std::vector<std::string> betaTitles_;
  std::vector<ChromeControl*> controls_;
  std::shared_ptr<Gtk::MessageDialog> alert_;
  NotificationCenter::Observation recentsChanged_;
  int appearanceObserver_ = 0;
  std::shared_ptr<WelcomeWindow*> self_;
};

}  // namespace quova
