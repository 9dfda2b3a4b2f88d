#pragma once
// The document's sheet commands: turn the chosen sheets a quarter turn, move them up, down or to a
// chosen place, delete them, insert the pages of another PDF after a sheet, and extract sheets into a
// new PDF; and `pagesChanged`, which brings the window in line with the engine's "pages" message (after
// these commands and after every other edit of the sheets). The sheets acted on are those selected in
// the sheets list, else the current sheet. The engine performs each edit (one undo step); this class
// chooses the sheets, asks where a question is needed, sends one engine call and sets the selection to
// make once the list fills again.
//
// It sees the window through Host (the app wires the real one, tests a fake). Main thread only. Made
// shared: questions and engine calls hold it weakly, so an answer that comes after the window went does
// nothing.
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/foundation/Json.hpp"
#include "core/navigation/SheetList.hpp"

namespace quova {

class SheetCommands : public std::enable_shared_from_this<SheetCommands> {
 public:
  // A question shown as an alert on the window: the first button is the default; `places`, when not
  // empty, is a pop-up of choices shown under the text, starting on `place`.
  struct Question {
    std::string message;
    std::string detail;
    std::vector<std::string> buttons;
    std::vector<std::string> places;
    std::size_t place = 0;
    bool warning = false;
    bool operator==(const Question&) const = default;
  };
  // The button pressed (nothing when the alert went away unanswered) and the place chosen.
  struct Answer {
    std::optional<std::size_t> button;
    std::optional<std::size_t> place;
  };
  // A file panel for PDF files: an open panel (Insert) or a save panel (Extract) in `folder`,
  // suggesting `name`.
  struct FilePanel {
    bool save = false;
    std::string prompt;
    std::string message;
    std::optional<std::filesystem::path> folder;
    std::string name;
    bool operator==(const FilePanel&) const = default;
  };
  using Done = std::function<void(std::optional<Json> value, std::optional<std::string> error)>;

  struct Host {
    // What the window shows.
    std::function<std::optional<std::filesystem::path>()> file;
    std::function<long long()> pageCount;
    std::function<long long()> pageIndex;
    std::function<std::vector<Json>()> pages;
    std::function<std::vector<Json>()> markups;
    std::function<std::vector<long long>()> selectedSheets;
    // The document's sync link: why an edit of a kind ("insert", "rotate", "move", "delete") is refused
    // (nothing when it may run), and its project's name when linked.
    std::function<std::optional<std::string>(const std::string& kind)> syncRefusal;
    std::function<std::optional<std::string>()> syncProject;
    // What it does.
    std::function<void()> beep;
    std::function<void(const std::string& message, const std::string& detail)> alert;
    std::function<void(const Question&, std::function<void(Answer)>)> ask;
    std::function<void(const FilePanel&, std::function<void(std::optional<std::filesystem::path>)>)> chooseFile;
    // Runs an asynchronous engine function body with named arguments; `done` runs exactly once, later.
    std::function<void(const std::string& body, const Json& arguments, Done done)> pageAsync;
    // Registers an input file with the document scheme; answers its identifier.
    std::function<std::string(const std::filesystem::path&)> registerInput;
    // Ends the engine's read access to an input registered so (by its document URL).
    std::function<void(const std::string& url)> forgetInput;
    // Where the engine's next export is written (nothing: none).
    std::function<void(const std::optional<std::filesystem::path>&)> setExportTarget;
    // The sheets list's selection to make when it fills next (nothing cancels it).
    std::function<void(std::optional<std::vector<long long>>)> setPendingSelection;
    std::function<std::optional<std::vector<long long>>()> pendingSelection;
    // After a "pages" message.
    std::function<void()> markDirty;
    std::function<void(std::optional<long long> count, std::optional<long long> current)> setCountAndCurrent;
    std::function<void()> clearSearch;
    // Shows a sheet in the drawing.
    std::function<void(long long index)> goTo;
  };

  static std::shared_ptr<SheetCommands> make(Host host);
  explicit SheetCommands(Host host);

  // The sheets a command acts on: the list's selection (ascending), else the current sheet.
  std::vector<long long> selectedSheets() const;
  void run(SheetCommand command);
  // The delete question for these sheets (an alert instead when they can't all go); a yes deletes them.
  void confirmDelete(const std::vector<long long>& sheets);
  // Moves `sheets` so that the first lands at `to` in the new order (a drag), or, with references and a
  // destination, as Move To sends them.
  void moveSheets(const std::vector<long long>& sheets, long long to, std::optional<Json> refs = std::nullopt,
                  std::optional<Json> destination = std::nullopt);
  // The engine's "pages" message.
  void pagesChanged(const Json& message);

  // ---- The rules, as pure functions.

  // Move Up: where the first moved sheet goes, or nothing when a sheet is already at the top.
  static std::optional<long long> moveUpTo(const std::vector<long long>& sheets);
  // Move Down: nothing when no unselected sheet follows the last chosen one.
  static std::optional<long long> moveDownTo(const std::vector<long long>& sheets, long long pageCount);
  // to, to + 1, … one for each moved sheet.
  static std::vector<long long> runFrom(long long to, std::size_t n);
  // A sheet in questions: “label” when its record has a text label, else "sheet N".
  static std::string sheetName(const std::vector<Json>& pages, long long index);
  // What the engine knows a sheet by: its record's "sheet" text, else (also when another sheet has the
  // same text) its index.
  static Json sheetRef(const std::vector<Json>& pages, long long index);
  static Json sheetRefs(const std::vector<Json>& pages, const std::vector<long long>& indexes);
  // Move To: the question, with one place per unmoved sheet and "At the End"; `rest` gets the unmoved
  // sheets in order.
  static Question moveToQuestion(const std::vector<long long>& sheets, const std::vector<Json>& pages, long long pageCount,
                                 std::vector<long long>& rest);
  // Delete: the refusal of deleting every sheet, else the question.
  static Question deleteQuestion(const std::vector<long long>& sheets, const std::vector<Json>& pages, long long pageCount,
                                 const std::vector<Json>& markups, const std::optional<std::string>& syncProject);
  static FilePanel insertPanel(const std::vector<Json>& pages, long long after);
  static FilePanel extractPanel(const std::filesystem::path& document, const std::vector<long long>& sheets,
                                const std::vector<Json>& pages);
  // The engine calls, as asynchronous function bodies over their named arguments.
  static constexpr const char* rotateBody = "return await window.quova.rotatePages(indexes, degrees)";
  static constexpr const char* moveBody = "return await window.quova.movePages(indexes, to)";
  static constexpr const char* deleteBody = "return await window.quova.deletePages(indexes)";
  static constexpr const char* insertBody = "return await window.quova.insertPages(source, at)";
  static constexpr const char* extractBody = "return await window.quova.extractPages(indexes)";

  // What a "pages" message says.
  struct PagesChange {
    std::vector<std::optional<long long>> map;  // per new position: the old index, nothing for a new sheet
    std::set<long long> refresh;                // rotated or resized (new positions)
    std::optional<long long> count;
    std::optional<long long> current;
    std::string reason;
    bool syncEcho = false;
    // False when the engine says the document is saved: a save made after the edit and before its message.
    bool changed = true;
    std::vector<long long> thumbnails;          // the sheets whose thumbnails are asked for, ascending
    // Whether the selection becomes the new current sheet alone (else it is left as it is); an insert
    // keeps a pending selection.
    enum class Selection { leave, keepPendingElseCurrent, current } selection = Selection::leave;
  };
  static PagesChange pagesChange(const Json& message);

  static constexpr const char* refusedTitle = "Sheets can\u2019t be changed on this sync server";
  static constexpr const char* failedTitle = "Couldn\u2019t change the sheets";
  static constexpr const char* ownFileTitle = "Choose another name: this document stays as it is.";

 private:
  // Tells why and answers true when the document's sync link refuses an edit of `kind`.
  bool refused(const std::string& kind);
  void move(const std::vector<long long>& sheets, long long to);
  void askMoveTo(const std::vector<long long>& sheets);
  void chooseInsert(long long after);
  void chooseExtract(const std::vector<long long>& sheets);
  // One engine call through the host; a failure clears the pending selection, writes the "[pages]"
  // line and tells the user. `done` runs after a success, `failed` after a failure.
  void pageOperation(const std::string& name, const char* body, const Json& arguments,
                     std::function<void()> done = {}, std::function<void()> failed = {});
  // After a move: the drawing shows the first moved sheet at its new place.
  std::function<void()> showAfterMove(long long to);

  Host host_;
};

}  // namespace quova
