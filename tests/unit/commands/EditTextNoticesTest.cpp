// The notices of the in-page text editor: the lines and notes each "editText" message gives, and how
// long a note stays in a document window's status band.
#include <gtest/gtest.h>

#include "core/commands/EditTextNotices.hpp"

namespace quova {
namespace {

TEST(EditTextNotices, MessagesGiveLinesAndNotes) {
  struct Case {
    const char* body;
    std::vector<std::string> lines;
    std::optional<std::string> note;
  };
  const Case cases[] = {
      {R"({"ok":false,"reason":"Turned text can't be edited.","text":"x","note":"n"})",
       {"[edittext] refused: Turned text can't be edited."}, "Turned text can't be edited."},
      // Not a refusal without a reason: the other fields count as usual.
      {R"({"ok":false,"reason":"","text":"B","was":"A","note":"Saved as a markup"})",
       {"[edittext] A \u2192 B", "[edittext] Saved as a markup"}, "Saved as a markup"},
      {R"({"ok":false,"text":"B"})", {"[edittext]  \u2192 B"}, std::nullopt},
      // A reason without a refusal shows nothing.
      {R"({"ok":true,"reason":"Ignored","text":"ROOM 2","was":"ROOM 1","lines":1})",
       {"[edittext] ROOM 1 \u2192 ROOM 2"}, std::nullopt},
      {R"({"ok":true,"text":"A\nB\nC","was":"A","lines":3})", {"[edittext] A \u2192 A\nB\nC (3 lines)"}, std::nullopt},
      // Fields of another type are missing.
      {R"({"ok":"false","reason":"r","text":7,"note":["n"],"lines":"4"})", {}, std::nullopt},
      {R"({"note":""})", {}, std::nullopt},
  };
  for (const auto& c : cases) {
    auto out = edittext::read(Json::parse(c.body));
    EXPECT_EQ(out.lines, c.lines) << c.body;
    EXPECT_EQ(out.note, c.note) << c.body;
  }
}

// A main loop of its own: work scheduled at a time, run when the clock passes it.
struct FakeLoop {
  unsigned now = 0;
  std::multimap<unsigned, std::function<void()>> due;
  std::vector<EditTextNotes::DocumentKey> refreshed;
  void advance(unsigned seconds) {
    now += seconds;
    while (!due.empty() && due.begin()->first <= now) {
      auto work = due.begin()->second;
      due.erase(due.begin());
      work();
    }
  }
  EditTextNotes notes() {
    return EditTextNotes([this](unsigned s, std::function<void()> work) { due.emplace(now + s, std::move(work)); },
                         [this](EditTextNotes::DocumentKey doc) { refreshed.push_back(doc); });
  }
};

TEST(EditTextNotices, ASecondNoteReplacesTheFirstAndStaysItsOwnSixSeconds) {
  FakeLoop loop;
  auto notes = loop.notes();
  notes.show(1, "first");
  loop.advance(2);
  notes.show(1, "second");
  EXPECT_EQ(notes.note(1), "second");
  loop.advance(4);  // the first note's removal: the second stays
  EXPECT_EQ(notes.note(1), "second");
  loop.advance(1);
  EXPECT_EQ(notes.note(1), "second");
  loop.advance(1);
  EXPECT_FALSE(notes.note(1));
  // Each showing and each removal rebuilt the band.
  EXPECT_EQ(loop.refreshed.size(), 4u);
}

TEST(EditTextNotices, TheSameNoteTwiceGoesSixSecondsAfterItsFirstShowing) {
  FakeLoop loop;
  auto notes = loop.notes();
  notes.show(1, "same");
  loop.advance(3);
  notes.show(1, "same");
  loop.advance(3);
  EXPECT_FALSE(notes.note(1));
}

TEST(EditTextNotices, NotesOfDifferentWindowsAreIndependent) {
  FakeLoop loop;
  auto notes = loop.notes();
  notes.show(1, "one");
  loop.advance(3);
  notes.show(2, "two");
  EXPECT_EQ(notes.note(1), "one");
  EXPECT_EQ(notes.note(2), "two");
  loop.advance(3);
  EXPECT_FALSE(notes.note(1));
  EXPECT_EQ(notes.note(2), "two");
  EXPECT_FALSE(notes.note(3));
}

}  // namespace
}  // namespace quova
