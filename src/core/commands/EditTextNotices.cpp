/*
 * Turns an editor message into diagnostic lines and an optional note, and keeps one timed note per
 * document. show() stores the note before it refreshes, so a rebuild that asks note() finds it,
 * and then schedules its removal.
 */
#include "core/commands/EditTextNotices.hpp"

namespace quova {

namespace edittext {

Outcome read(const Json& body) {
  Outcome out;
  const auto reason = json::str(body, "reason");
  // Without a reason a refusal falls through, and the message's text and note are read as usual.
  if (json::boolean(body, "ok") == false && reason && !reason->empty()) {
    out.lines.push_back("[edittext] refused: " + *reason);
    out.note = *reason;
    return out;
  }
  if (auto text = json::str(body, "text")) {
    std::string line = "[edittext] " + json::str(body, "was").value_or("") + " \u2192 " + *text;
    if (auto lines = json::integer(body, "lines"); lines && *lines > 1)
      line += " (" + std::to_string(*lines) + " lines)";
    out.lines.push_back(std::move(line));
  }
  if (auto note = json::str(body, "note"); note && !note->empty()) {
    out.lines.push_back("[edittext] " + *note);
    out.note = *note;
  }
  return out;
}

}  // namespace edittext

EditTextNotes::EditTextNotes(Schedule schedule, Refresh refresh)
    : schedule_(std::move(schedule)), refresh_(std::move(refresh)) {}

void EditTextNotes::show(DocumentKey doc, const std::string& text) {
  notes_[doc] = text;
  refresh_(doc);
  // The work holds a bare this, so the witness must be tested before any member is touched.
  std::weak_ptr<char> alive = alive_;
  schedule_(edittext::noteSeconds, [this, alive, doc, text] {
    if (alive.expired()) return;
    // With note A at 0 s and B at 2 s, A's removal at 6 s finds B and leaves it until 8 s.
    if (auto it = notes_.find(doc); it != notes_.end() && it->second == text) notes_.erase(it);
    refresh_(doc);
  });
}

std::optional<std::string> EditTextNotes::note(DocumentKey doc) const {
  auto it = notes_.find(doc);
  if (it == notes_.end()) return std::nullopt;
  return it->second;
}

}  // namespace quova
