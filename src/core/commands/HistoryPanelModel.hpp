#pragma once
// What the history panel of the Properties form shows for the one selected markup, and when it asks the
// engine: a fetch 0.15 s after the last change of selection (a run of quick selections sends one
// request, for the last), each request numbered so that only the answer of the newest one for the
// markup still shown is used. The panel's view draws `Shown`; this object holds no widget.
//
// Main thread. Scheduled work and engine answers hold the model through a Lifetime witness.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/commands/HistoryUI.hpp"
#include "core/foundation/Json.hpp"
#include "core/foundation/Lifetime.hpp"

namespace quova {

class HistoryPanelModel {
 public:
  static constexpr std::size_t kShown = 8;  // events listed in the panel
  static constexpr int kDelayMs = 150;      // the pause before a fetch

  // What the panel shows. Nothing at all before the first markup; "…" while loading; "No history yet";
  // or the last events, newest first, with a "Show All N…" button when there are more, and a note.
  struct Shown {
    bool blank = true;
    bool loading = false;
    std::vector<HistoryUI::Described> rows;
    std::optional<std::string> showAll;  // "Show All 10…"
    std::optional<std::string> note;     // "The server's history is unavailable: …"
    bool operator==(const Shown&) const = default;
  };

  using Answer = std::function<void(std::optional<std::string> json)>;
  struct Ports {
    // Runs `work` after `ms` milliseconds; answers a function that cancels it.
    std::function<std::function<void()>(int ms, std::function<void()> work)> after;
    // Sends the engine's history.events(id) question when the document is ready (false: nothing sent).
    // The answer is the JSON text, or none for null, another value or a failed call.
    std::function<bool(const std::string& id, Answer answer)> fetch;
    std::function<void(const Shown&)> render;
    std::function<std::string(double)> shortTime = HistoryUI::shortText;
  };

  explicit HistoryPanelModel(Ports ports);
  ~HistoryPanelModel();

  // The markup whose history to show, or none.
  void show(const std::optional<std::string>& id);
  const std::optional<std::string>& id() const { return id_; }
  const std::vector<Json>& events() const { return events_; }
  const Shown& shown() const { return shown_; }
  // The Show All sheet's text: every event in the engine's order, "what\n    who", one per line.
  std::string allText() const;

 private:
  void fetch(int generation, std::string id);
  void answered(int generation, const std::string& id, const std::optional<std::string>& text);
  void render(bool loading, std::optional<std::string> note);

  Ports ports_;
  std::optional<std::string> id_;
  std::vector<Json> events_;
  std::function<void()> cancelPending_;
  int generation_ = 0;
  Shown shown_;
  Lifetime lifetime_;
};

}  // namespace quova
