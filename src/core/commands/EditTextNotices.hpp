#pragma once
// What the engine's in-page text editor tells the application ("editText" messages): a refusal, a
// report of an edit, a note for the user. Each message gives diagnostic lines ("[edittext] …") and
// perhaps a note that the document window shows for six seconds at the start of its status band's
// right-hand text. Notes are kept per document, one at a time: a newer note replaces an older one at
// once, and a note's removal leaves a different, newer note alone.
//
// Main thread only. Documents are named by a key that is never reused, so a new window cannot
// inherit the note of a closed one.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/foundation/Json.hpp"

namespace quova {

namespace edittext {

// How long a note shows, in seconds.
inline constexpr unsigned noteSeconds = 6;

struct Outcome {
  std::vector<std::string> lines;  // without line feeds
  std::optional<std::string> note;
};
// A message body: fields of the wrong type count as missing.
Outcome read(const Json& body);

}  // namespace edittext

class EditTextNotes {
 public:
  using DocumentKey = std::uint64_t;
  // Runs `work` once, `seconds` later, on the main loop.
  using Schedule = std::function<void(unsigned seconds, std::function<void()> work)>;
  // Asks the document to rebuild its status band, when it still exists.
  using Refresh = std::function<void(DocumentKey)>;

  EditTextNotes(Schedule schedule, Refresh refresh);
  EditTextNotes(const EditTextNotes&) = delete;
  EditTextNotes& operator=(const EditTextNotes&) = delete;

  // Shows `text` as the document's note, rebuilds its band, and removes the note again noteSeconds
  // later unless another note has replaced it by then.
  void show(DocumentKey doc, const std::string& text);
  // The note the document shows now.
  std::optional<std::string> note(DocumentKey doc) const;

 private:
  Schedule schedule_;
  Refresh refresh_;
  std::map<DocumentKey, std::string> notes_;
  // Removal work scheduled on the main loop refers to the notes through this.
  std::shared_ptr<char> alive_ = std::make_shared<char>(0);
};

}  // namespace quova
