/*
 * Writes the in-page text editor's messages to standard error and passes their notes to the status
 * band. message() gives a note to showNote(), which finds or makes a number for the document; the
 * notes store calls back with that number to refresh the status, and statusText() looks the note
 * up by it. The rest drives the editor with scripts for a screenshot run: dialogAid() polls until
 * the document is read, then opens and audits the editor on two timers, while one flag keeps the
 * run from quitting.
 */
#include "app/commands/EditText.hpp"

#include <glibmm/main.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "app/document/Doc.hpp"
#include "app/shell/ScreenshotRun.hpp"
#include "core/commands/EditTextNotices.hpp"

namespace quova::EditText {

namespace {

// Documents by the key their notes are kept under; keys are never reused.
struct Known {
  std::weak_ptr<Doc> doc;
  EditTextNotes::DocumentKey key;
};
std::vector<Known>& known() {
  static std::vector<Known> table;
  return table;
}

// Compares owners, not addresses: two weak pointers of which neither is ordered before the other
// share one control block. A new document at a closed one's address therefore never gets the old
// key. A document that no shared_ptr owns has none.
std::optional<EditTextNotes::DocumentKey> keyOf(const Doc& doc) {
  auto weak = doc.weak_from_this();
  if (weak.expired()) return std::nullopt;
  for (const auto& k : known())
    if (!k.doc.owner_before(weak) && !weak.owner_before(k.doc)) return k.key;
  return std::nullopt;
}

// Gives the document its existing key or, at first use, the next number. The first document is
// stored with 1 and gets 1 back, the second gets 2; the counter moves on only after the entry is
// stored.
std::optional<EditTextNotes::DocumentKey> keep(Doc& doc) {
  static EditTextNotes::DocumentKey next = 1;
  if (auto key = keyOf(doc)) return key;
  auto weak = doc.weak_from_this();
  if (weak.expired()) return std::nullopt;
  // Entries of closed documents are dropped here, when a new one is added. Until then lookups pass
  // over them.
  std::erase_if(known(), [](const Known& k) { return k.doc.expired(); });
  known().push_back({weak, next});
  return next++;
}

// The store is built at first use with its timer and its refresh callback. The callback carries a
// key instead of a document, so for a window closed in the meantime it finds no entry, or one that
// no longer locks, and does nothing.
EditTextNotes& notes() {
  static EditTextNotes table(
      [](unsigned seconds, std::function<void()> work) { Glib::signal_timeout().connect_seconds_once(work, seconds); },
      [](EditTextNotes::DocumentKey key) {
        for (const auto& k : known())
          if (k.key == key)
            if (auto doc = k.doc.lock()) doc->updateStatus();
      });
  return table;
}

}  // namespace

void message(Doc& doc, const Json& body) {
  auto out = edittext::read(body);
  for (const auto& line : out.lines) std::fprintf(stderr, "%s\n", line.c_str());
  std::fflush(stderr);
  if (out.note) showNote(doc, *out.note);
}

void showNote(Doc& doc, const std::string& text) {
  if (auto key = keep(doc)) notes().show(*key, text);
}

std::optional<std::string> statusText(const Doc& doc) {
  // Uses keyOf(), not keep(): asking for the status adds no entry to the table.
  auto key = keyOf(doc);
  if (!key) return std::nullopt;
  return notes().note(*key);
}

}  // namespace quova::EditText

namespace quova::EditText {

namespace {

// Both scripts receive the point as `p`, here [80, 473].
Json auditArguments() { return Json{{"p", Json::array({auditPoint[0], auditPoint[1]})}}; }

// What an audit found: the record's values, with what is missing or of another type counted as absent.
struct AuditRecord {
  long long elements = 0;
  std::string label, help;
  bool focused = false, disabled = false, escape = false, enter = false, unchanged = false;
};
// The script returns JSON.stringify's text, so the answer is a string that has to be parsed once
// more. A failed script or an unusable answer yields the default record, and the audit still
// writes its lines, with 0 elements.
AuditRecord readAudit(const std::optional<Json>& value) {
  AuditRecord r;
  std::optional<Json> record;
  if (value)
    if (auto text = json::asString(*value)) record = json::parse(*text);
  if (!record || !record->is_object()) return r;
  r.elements = json::integer(*record, "elements").value_or(0);
  r.label = json::str(*record, "label").value_or("");
  r.help = json::str(*record, "help").value_or("");
  r.focused = json::boolean(*record, "focused").value_or(false);
  r.disabled = json::boolean(*record, "disabled").value_or(false);
  r.escape = json::boolean(*record, "escape").value_or(false);
  r.enter = json::boolean(*record, "enter").value_or(false);
  r.unchanged = json::boolean(*record, "unchanged").value_or(false);
  return r;
}

}  // namespace

void openForAudit(Doc& doc) {
  doc.pageAsync(
      "window.quova.setTool('edittext', {}); window.quova.overlay.pointerDown(p, { target: null }); "
      "const o = await window.quova.editTextSettled(); return JSON.stringify(o)",
      auditArguments(), [](std::optional<Json> value, std::optional<std::string> error) {
        std::string shown = "-";
        if (value && value->is_string()) shown = value->get<std::string>();
        else if (error) shown = *error;
        std::fprintf(stderr, "[edittext-audit] opened %s\n", shown.c_str());
        std::fflush(stderr);
      });
}

// The order of the script matters. Label, help, focus and text are read first, because Escape is
// meant to take the editor away; the editor is then opened again at the same point for Enter, and
// the text read at the start is compared with the page's text run afterwards.
void audit(Doc& doc, std::function<void()> done) {
  const std::string body =
      "const q = '#mk-edittext input';\n"
      "const wait = (ms) => new Promise((r) => setTimeout(r, ms));\n"
      "const gone = () => !document.getElementById('mk-edittext');\n"
      "let input = document.querySelector(q);\n"
      "const editor = window.quova.editTextEditor();\n"
      "const rec = { present: !!input, label: (input && input.getAttribute('aria-label')) || '',\n"
      "  help: (input && input.getAttribute('aria-description')) || '',\n"
      "  focused: !!input && document.activeElement === input, disabled: !!(input && input.disabled),\n"
      "  text: editor ? editor.text : '',\n"
      "  elements: document.querySelectorAll('#mk-edittext input, #mk-edittext button, #mk-edittext textarea, "
      "#mk-edittext select').length };\n"
      "const key = (el, k) => el && el.dispatchEvent(new KeyboardEvent('keydown', { key: k, bubbles: true, cancelable: true }));\n"
      "key(input, 'Escape');\n"
      "await wait(100);\n"
      "rec.escape = gone();\n"
      "window.quova.overlay.pointerDown(p, { target: null });\n"
      "await window.quova.editTextSettled();\n"
      "input = document.querySelector(q);\n"
      "key(input, 'Enter');\n"
      "await wait(300);\n"
      "rec.enter = gone();\n"
      "rec.unchanged = (await window.quova.textRunAt(0, p)) === rec.text;\n"
      "window.quova.setTool('select', {});\n"
      "return JSON.stringify(rec);";
  doc.pageAsync(body, auditArguments(), [done](std::optional<Json> value, std::optional<std::string> error) {
    if (error) std::fprintf(stderr, "[dialog-ax] edittext error %s\n", error->c_str());
    const auto r = readAudit(value);
    const bool named = !r.label.empty();
    // The count follows the input's label alone: 3 elements with a label give named 3, unlabeled
    // 0; without one, named 0, unlabeled 3.
    std::fprintf(stderr, "[dialog-ax] edittext ax elements %lld, named %lld, unlabeled %lld\n", r.elements,
                 named ? r.elements : 0, named ? 0 : r.elements);
    std::fprintf(stderr, "[dialog-ax] edittext first responder input \"%s\"\n", r.focused ? r.label.c_str() : "-");
    std::fprintf(stderr, "[dialog-ax] edittext default %s\n", r.enter ? "\"Return\"" : "none");
    std::fprintf(stderr, "[dialog-ax] edittext cancel %s\n", r.escape ? "\"Escape\"" : "none");
    std::fprintf(stderr, "[dialog-ax] edittext help %s\n", r.help.empty() ? "none" : ("\"" + r.help + "\"").c_str());
    std::fprintf(stderr, "[dialog-ax] edittext disabled without tip %d\n", r.disabled ? 1 : 0);
    std::fprintf(stderr, "[dialog-ax] edittext text unchanged %s\n", r.unchanged ? "true" : "false");
    std::fflush(stderr);
    // Runs after a script error too, so a caller waiting on it, as dialogAid()'s flag does, is
    // released either way.
    if (done) done();
  });
}

}  // namespace quova::EditText

namespace quova::EditText {

namespace {
// True from dialogAid() until the audit has answered or the document is found gone. Each early end
// in whenRead() has to reset it, or the quit condition keeps asking to wait.
bool auditing = false;

// Looks every 100 ms until the engine has the document's pages and model. Starting at 200 tries it
// waits at most 199 times, about 19.9 s, and then goes ahead even if the document is not ready.
void whenRead(std::weak_ptr<Doc> weak, int triesLeft) {
  auto doc = weak.lock();
  if (!doc) {
    auditing = false;
    return;
  }
  if (!(doc->isReady() && doc->pageCount() > 0 && doc->mirror().modelRev().has_value()) && triesLeft > 1) {
    Glib::signal_timeout().connect_once([weak, triesLeft] { whenRead(weak, triesLeft - 1); }, 100);
    return;
  }
  // Both timers start now, so the audit comes 1.2 s after the opening (3600 - 2400 ms), not 3.6 s
  // after it.
  Glib::signal_timeout().connect_once(
      [weak] {
        if (auto d = weak.lock()) openForAudit(*d);
      },
      2400);
  Glib::signal_timeout().connect_once(
      [weak] {
        auto d = weak.lock();
        if (!d) {
          auditing = false;
          return;
        }
        audit(*d, [] { auditing = false; });
      },
      3600);
}
}  // namespace

bool dialogAid(std::weak_ptr<Doc> doc, const std::string& id) {
  if (id != "edittext") return false;
  // Set before whenRead(), which resets it at once when the document is already gone; set
  // afterwards, it would stay true.
  auditing = true;
  ScreenshotRun::holdQuitWhile([] { return auditing; });
  whenRead(std::move(doc), 200);
  return true;
}

}  // namespace quova::EditText
