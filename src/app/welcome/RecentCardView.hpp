#pragma once
// One recent document or folder set on the welcome window: its thumbnail (or an icon), the "SET" badge,
// the chip of its first sheet, its name, folder and summary. It rises under the pointer, opens on a click
// released over it and on Return, keypad Enter or Space (Shift allowed, never with Ctrl, Alt or Super),
// and offers Open, Show in Files and Remove from Recents in a context menu (secondary click, the Menu key
// or Shift+F10). A card whose file or folder is gone is drawn at half opacity, never rises, and its Open
// and Show in Files are disabled. Its existence and thumbnail are read once, when it is made.
// Main thread only.
#include <gtkmm.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/foundation/ChromeControl.hpp"
#include "app/welcome/WelcomeDraw.hpp"
#include "core/welcome/RecentItem.hpp"

namespace quova {

class RecentCardView : public ChromeControl {
 public:
  // `thumbnail` gives the entry's picture as PNG bytes; it is asked only when the entry exists.
  RecentCardView(RecentItem item, const std::function<std::optional<std::string>(const RecentItem&)>& thumbnail);
  ~RecentCardView() override;

  const RecentItem& item() const { return item_; }
  bool exists() const { return exists_; }
  bool hasThumbnail() const { return static_cast<bool>(thumb_); }
  // The lift drawn: the hover amount, or 0 for a missing entry.
  double lift() const { return exists_ ? lift_.value() : 0; }
  std::string meta() const;

  std::function<void()> onOpen;
  std::function<void()> onRemove;

  // The pointer entered (true) or left: the card rises or settles.
  void setHover(bool inside) { lift_.to(inside ? 1 : 0); }
  // Shows the pressed look whatever the mouse does (for pictures of the states).
  void showPressed(bool pressed);

  // The context menu: opened at a point of the card; its model and actions ("card.open", "card.show",
  // "card.remove").
  void popupMenu(double x, double y);
  Gtk::PopoverMenu* menu() const { return menu_.get(); }
  Glib::RefPtr<Gio::MenuModel> menuModel() const { return model_; }
  Glib::RefPtr<Gio::SimpleActionGroup> menuActions() const { return actions_; }

 protected:
  void snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) override;
  void size_allocate_vfunc(int width, int height, int baseline) override;

 private:
  void buildMenu();
  void drawPicture(const Glib::RefPtr<Gtk::Snapshot>& snapshot, const Rect& well, bool dark);
  Glib::RefPtr<Gdk::Paintable> icon() const;

  RecentItem item_;
  bool exists_ = false;
  Glib::RefPtr<Gdk::Texture> thumb_;
  bool shownPressed_ = false;
  WelcomeDraw::Fade lift_{*this};
  Glib::RefPtr<Gio::SimpleActionGroup> actions_;
  Glib::RefPtr<Gio::Menu> model_;
  std::unique_ptr<Gtk::PopoverMenu> menu_;
};

}  // namespace quova
