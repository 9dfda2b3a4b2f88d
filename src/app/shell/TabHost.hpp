#pragma once
// The tabs of one document window: a notebook whose pages are the document views of the window's
// documents, one tab each, named after the document's file, with a close button. The tab bar shows
// when the window holds two tabs or more, or always once "Show Tab Bar" asked for it. Closing the
// window closes every tab, asking each document with unsaved changes in turn.
//
// Main thread only. Made with its window and released with it; it holds its documents weakly.
#include <gtkmm.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quova {

class Doc;

class TabHost : public Gtk::Box {
 public:
  explicit TabHost(Gtk::Window& window);
  ~TabHost() override;
  TabHost(const TabHost&) = delete;
  TabHost& operator=(const TabHost&) = delete;

  // Adds the document's view as a tab after `after` (at the end without one) and selects it.
  void add(Doc& doc, Gtk::Widget& view, Doc* after = nullptr);
  // Takes the document's tab away; the view stays alive for a window that adds it. The window closes
  // when its last tab goes.
  void remove(Doc& doc);
  bool holds(const Doc& doc) const;
  void select(Doc& doc);
  // The selected tab's document; none in a window without tabs.
  std::shared_ptr<Doc> selected() const;
  // The documents in tab order.
  std::vector<std::shared_ptr<Doc>> docs() const;
  size_t count() const { return pages_.size(); }
  // Selects the tab `step` places further, wrapping around.
  void selectRelative(int step);

  // The document's title or file changed: the tab's name and, for the selected tab, the window's title.
  void titleChanged(Doc& doc);
  // The text the tab shows.
  std::string tabText(const Doc& doc) const;

  // "Show Tab Bar": the bar shows even with one tab.
  void toggleTabBar();
  bool tabBarVisible() const;
  // The height the tab bar takes from the window's tabs when it shows (whether it shows now or not).
  int tabBarHeight();
  // "Show All Tabs": a list of the window's tabs under the title; choosing one selects it.
  void showAll(Gtk::Widget& anchor);
  Gtk::Popover* overview() { return overview_.get(); }

  // The tab bar's new-tab button.
  std::function<void()> onNewTab;
  // A tab was dropped outside every window: answers the tabs of a new window to take it.
  std::function<TabHost*()> onDetach;
  // The notebook whose tabs can be dragged to other windows' notebooks.
  Gtk::Notebook& notebook() { return notebook_; }

  // Emitted when the selected tab or the set of tabs changes.
  sigc::signal<void()>& signalChanged() { return changed_; }

  // The window was asked to close: answers whether it may close now (every tab closed).
  bool closeAll();
  // The unsaved-changes question of one of the tabs was cancelled: the window stays open.
  void closeCancelled() { closingAll_ = false; }

 private:
  struct Page {
    std::weak_ptr<Doc> doc;
    const Doc* key = nullptr;
    Gtk::Widget* view = nullptr;
    Gtk::Label* label = nullptr;
  };
  const Page* pageOf(const Doc& doc) const;
  void updateBar();
  void selectionChanged();
  void continueClosing();
  void activeChanged();
  // A tab dragged out of this window, or into it.
  void pageLeft(Gtk::Widget* view);
  void pageArrived(Gtk::Widget* view);

  Gtk::Window& window_;
  Gtk::Notebook notebook_;
  std::vector<Page> pages_;
  bool barAlways_ = false;
  bool closingAll_ = false;
  bool insideCloseAll_ = false;
  bool removing_ = false;
  std::unique_ptr<Gtk::Popover> overview_;
  sigc::signal<void()> changed_;
};

}  // namespace quova
