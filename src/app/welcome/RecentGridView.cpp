/*
 * Builds the cards from a list of entries and relays their requests to the grid's callbacks
 * through idle handlers.
 */
#include "app/welcome/RecentGridView.hpp"

#include "core/welcome/RecentCardLayout.hpp"
#include "platform/files/RecentsServices.hpp"

namespace quova {

// `self_` holds the grid's address. Idle handlers keep only a weak pointer to it, so one that
// fires after the grid is gone returns at once.
RecentGridView::RecentGridView()
    : Glib::ObjectBase("QuovaRecentGridView"), self_(std::make_shared<RecentGridView*>(this)) {
  thumbnail = [](const RecentItem& item) { return RecentsServices::shared().thumbnail(item); };
}

RecentGridView::~RecentGridView() { self_.reset(); }

void RecentGridView::setItems(const std::vector<RecentItem>& items) {
  // The cards are managed by the grid, so pointers taken from cards() must not be used after this.
  for (auto* card : cards_) remove(*card);
  cards_.clear();
  std::weak_ptr<RecentGridView*> weak = self_;
  auto later = [weak](RecentItem item, bool open) {
    // The item is copied, as its card may be gone by then.
    Glib::signal_idle().connect_once([weak, item, open] {
      auto grid = weak.lock();
      if (!grid) return;
      const auto& call = open ? (*grid)->onOpen : (*grid)->onRemove;
      if (call) call(item);
    });
  };
  for (std::size_t i = 0; i < items.size(); ++i) {
    // The card reads its thumbnail here, so another source must be set before setItems.
    auto* card = Gtk::make_managed<RecentCardView>(items[i], thumbnail);
    card->onOpen = [later, item = items[i]] { later(item, true); };
    card->onRemove = [later, item = items[i]] { later(item, false); };
    const Rect frame = RecentCardLayout::cardFrame(static_cast<int>(i));
    card->set_size_request(static_cast<int>(frame.width), static_cast<int>(frame.height));
    put(*card, frame.x, frame.y);
    cards_.push_back(card);
  }
}

double RecentGridView::contentHeight() const {
  return RecentCardLayout::contentHeight(static_cast<int>(cards_.size()));
}

}  // namespace quova
