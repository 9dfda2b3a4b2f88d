/*
 * Follows the selected markup: show() clears the previous markup's events and arms a delayed
 * fetch, answered() stores the events that come back, and render() builds the panel's state from
 * them and hands it to the port. id_ and generation_ together decide whether an answer still
 * counts.
 */
#include "core/commands/HistoryPanelModel.hpp"

#include <algorithm>
#include <utility>

namespace quova {

HistoryPanelModel::HistoryPanelModel(Ports ports) : ports_(std::move(ports)) {}

HistoryPanelModel::~HistoryPanelModel() {
  if (cancelPending_) cancelPending_();
}

void HistoryPanelModel::show(const std::optional<std::string>& id) {
  if (id != id_) {
    id_ = id;
    events_.clear();
    render(id.has_value(), std::nullopt);
  }
  // Showing the same markup again restarts the delay but keeps its events on display until the new
  // answer.
  if (cancelPending_) std::exchange(cancelPending_, nullptr)();
  if (!id) return;
  const int generation = ++generation_;
  cancelPending_ = ports_.after(kDelayMs, lifetime_.guard([this, generation, id = *id] {
    // The timer has fired, so neither show() nor the destructor has anything left to cancel.
    cancelPending_ = nullptr;
    fetch(generation, id);
  }));
}

void HistoryPanelModel::fetch(int generation, std::string id) {
  // A document that is not ready gets no request; the panel keeps "…" until the next selection.
  ports_.fetch(id, lifetime_.guard([this, generation, id](std::optional<std::string> text) {
    answered(generation, id, text);
  }));
}

void HistoryPanelModel::answered(int generation, const std::string& id, const std::optional<std::string>& text) {
  // If the user goes from A to B and back after A's request was sent, that answer matches id_
  // again and only its older number rejects it. After a selection of none the number is unchanged,
  // and the id rejects it.
  if (generation != generation_ || id_ != id) return;
  events_.clear();
  std::optional<std::string> note;
  if (text) {
    auto parsed = json::parse(*text);
    if (parsed && parsed->is_object()) {
      if (const Json* list = json::array(*parsed, "events"))
        for (const auto& e : *list)
          if (e.is_object()) events_.push_back(e);
      if (auto error = json::str(*parsed, "error")) note = "The server's history is unavailable: " + *error;
    }
  }
  render(false, std::move(note));
}

void HistoryPanelModel::render(bool loading, std::optional<std::string> note) {
  Shown s;
  s.blank = false;
  s.loading = loading;
  if (!loading && !events_.empty()) {
    const std::size_t n = events_.size();
    // Walks from the end to put the newest first: with 10 events the rows come from indexes 9 down
    // to 2, and the button counts all 10.
    for (std::size_t k = 0; k < std::min(n, kShown); ++k) s.rows.push_back(HistoryUI::describe(events_[n - 1 - k], ports_.shortTime));
    if (n > kShown) s.showAll = "Show All " + std::to_string(n) + "\u2026";
    s.note = std::move(note);
  }
  shown_ = std::move(s);
  if (ports_.render) ports_.render(shown_);
}

std::string HistoryPanelModel::allText() const {
  std::string out;
  for (const auto& e : events_) {
    auto d = HistoryUI::describe(e, ports_.shortTime);
    if (!out.empty()) out += "\n";
    out += d.what + "\n    " + d.who;
  }
  return out;
}

}  // namespace quova
