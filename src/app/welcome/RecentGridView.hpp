#pragma once
// The welcome window's grid of recent cards: three to a row at fixed places whatever its width, newest
// first. Each reload throws every card away and makes new ones. A card's open and remove requests reach
// `onOpen` and `onRemove` on a later turn of the main loop, so that a reload they cause never destroys
// the card while it is still handling the click or key. Main thread only.
#include <gtkmm.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/welcome/RecentCardView.hpp"
#include "core/welcome/RecentItem.hpp"

namespace quova {

class RecentGridView : public Gtk::Fixed {
 public:
  RecentGridView();
  ~RecentGridView() override;

  // Replaces every card with one per entry, in order.
  void setItems(const std::vector<RecentItem>& items);
  const std::vector<RecentCardView*>& cards() const { return cards_; }
  // The height the cards need.
  double contentHeight() const;

  std::function<void(const RecentItem&)> onOpen;
  std::function<void(const RecentItem&)> onRemove;
  // Where the cards read thumbnails; the recents store of the process unless set.
  std::function<std::optional<std::string>(const RecentItem&)> thumbnail;

 private:
  std::vector<RecentCardView*> cards_;
  std::shared_ptr<RecentGridView*> self_;
};

}  // namespace quova
