#pragma once
// The history panel of the Properties form: the recent history of the one selected markup, newest
// first, with "Show All N…" opening a sheet of every event. What it shows and when it asks the engine
// is HistoryPanelModel's; this view draws it.
//
// Main thread. Owned by the inspector; its timers and engine answers hold it through a Lifetime.
#include <gtkmm.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/commands/HistoryPanelModel.hpp"
#include "core/foundation/Lifetime.hpp"

namespace quova {

class ListAlert;

class HistoryPanel {
 public:
  // Sends the engine's history question for the markup; false when the document is gone or not ready.
  using Fetch = std::function<bool(const std::string& id, HistoryPanelModel::Answer answer)>;
  HistoryPanel();
  ~HistoryPanel();

  Gtk::Box& view() { return view_; }
  void setFetch(Fetch fetch) { fetch_ = std::move(fetch); }
  // The markup whose history to list, or none.
  void show(const std::optional<std::string>& id) { model_->show(id); }
  const HistoryPanelModel& model() const { return *model_; }
  // The sheet of every event (the "Show All…" button).
  void showAll();
  ListAlert* allSheet() { return allSheet_.get(); }

 private:
  void render(const HistoryPanelModel::Shown& shown);

  Gtk::Box view_{Gtk::Orientation::VERTICAL, 4};
  Gtk::Button more_;
  Fetch fetch_;
  std::unique_ptr<HistoryPanelModel> model_;
  std::unique_ptr<ListAlert> allSheet_;
  Lifetime lifetime_;
};

}  // namespace quova
