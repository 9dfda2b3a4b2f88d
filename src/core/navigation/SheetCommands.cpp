/*
 * Turns a sheet command into an engine call, and the engine's later message into changes of the
 * window's state. run() takes the ascending selection, the static rules work out targets,
 * questions and panels, and the edits go through pageOperation(), which treats failures alike.
 * Rotations and moves set the pending selection before the call, because it is applied when the
 * list next fills; pagesChanged() then keeps or replaces it by the message's reason. Questions and
 * file panels answer later, so their callbacks hold the object weakly and carry sheet references
 * taken before asking.
 */
#include "core/navigation/SheetCommands.hpp"

#include <algorithm>
#include <cstdio>

namespace quova {

namespace {
const std::string sheetCmdQuoteOpen = "\u201C";
const std::string sheetCmdQuoteClose = "\u201D";

// The page record of a sheet, when the mirror has it.
const Json* sheetCmdRecord(const std::vector<Json>& pages, long long index) {
  // The range is tested before the vector is indexed, and an entry that is no object counts as
  // absent, so callers fall back to a number.
  if (index < 0 || index >= static_cast<long long>(pages.size()) || !pages[index].is_object()) return nullptr;
  return &pages[index];
}

std::optional<std::string> sheetCmdLabel(const std::vector<Json>& pages, long long index) {
  const Json* record = sheetCmdRecord(pages, index);
  return record ? json::str(*record, "label") : std::nullopt;
}
}  // namespace

std::shared_ptr<SheetCommands> SheetCommands::make(Host host) { return std::make_shared<SheetCommands>(std::move(host)); }

SheetCommands::SheetCommands(Host host) : host_(std::move(host)) {}

// ---- The rules.

std::optional<long long> SheetCommands::moveUpTo(const std::vector<long long>& sheets) {
  // Needs ascending sheets, so that the front is the topmost: for 3 and 5 the block starts at 2,
  // and a selection that includes sheet 0 can't go up.
  if (sheets.empty() || sheets.front() <= 0) return std::nullopt;
  return sheets.front() - 1;
}

std::optional<long long> SheetCommands::moveDownTo(const std::vector<long long>& sheets, long long pageCount) {
  if (sheets.empty()) return std::nullopt;
  const std::set<long long> chosen(sheets.begin(), sheets.end());
  long long below = 0;  // unselected sheets before the last chosen one
  for (long long i = 0; i < sheets.back(); ++i)
    if (!chosen.contains(i)) ++below;
  // `below` is where the block would start if gathered just above the next unselected sheet; one
  // more steps past that sheet. With 1 and 3 chosen of 6, `below` is 2 (sheets 0 and 2) against 4
  // unselected, so the answer is 3 and the order becomes 0, 2, 4, 1, 3, 5. With 4 and 5 chosen, 4
  // against 4 gives none.
  if (below >= pageCount - static_cast<long long>(sheets.size())) return std::nullopt;
  return below + 1;
}

std::vector<long long> SheetCommands::runFrom(long long to, std::size_t n) {
  std::vector<long long> out;
  for (std::size_t k = 0; k < n; ++k) out.push_back(to + static_cast<long long>(k));
  return out;
}

std::string SheetCommands::sheetName(const std::vector<Json>& pages, long long index) {
  if (auto label = sheetCmdLabel(pages, index)) return sheetCmdQuoteOpen + *label + sheetCmdQuoteClose;
  return "sheet " + std::to_string(index + 1);
}

Json SheetCommands::sheetRef(const std::vector<Json>& pages, long long index) {
  if (const Json* record = sheetCmdRecord(pages, index))
    if (auto sheet = json::str(*record, "sheet")) {
      // A sheet text that two sheets share names neither: the engine would take the first.
      const auto same = std::count_if(pages.begin(), pages.end(), [&](const Json& p) {
        return p.is_object() && json::str(p, "sheet") == sheet;
      });
      // The count includes this sheet's own record, so 1 means the text is unique.
      if (same == 1) return *sheet;
    }
  return index;
}

Json SheetCommands::sheetRefs(const std::vector<Json>& pages, const std::vector<long long>& indexes) {
  Json out = Json::array();
  for (long long i : indexes) out.push_back(sheetRef(pages, i));
  return out;
}

SheetCommands::Question SheetCommands::moveToQuestion(const std::vector<long long>& sheets, const std::vector<Json>& pages,
                                                      long long pageCount, std::vector<long long>& rest) {
  const std::set<long long> chosen(sheets.begin(), sheets.end());
  rest.clear();
  for (long long i = 0; i < pageCount; ++i)
    if (!chosen.contains(i)) rest.push_back(i);
  const bool one = sheets.size() == 1;
  Question q;
  q.message = one ? "Move " + sheetName(pages, sheets.front()) : "Move " + std::to_string(sheets.size()) + " Sheets";
  q.detail = std::string("Where should ") + (one ? "it" : "they") + " go?";
  for (long long i : rest)
    q.places.push_back("Before " + std::to_string(i + 1) + " \u00B7 " +
                       sheetCmdLabel(pages, i).value_or("Sheet " + std::to_string(i + 1)));
  // Comes last, at position rest.size(): askMoveTo() reads a place beyond the last unmoved sheet
  // as the end.
  q.places.push_back("At the End");
  // The place that leaves the sheets where they are.
  q.place = sheets.empty() ? 0 : static_cast<std::size_t>(std::count_if(rest.begin(), rest.end(), [&](long long i) {
    // With sheet 2 chosen of 5, `rest` is 0, 1, 3, 4; two of them come before it, so the pop-up
    // starts on place 2, "Before 4".
    return i < sheets.front();
  }));
  q.buttons = {"Move", "Cancel"};
  return q;
}

SheetCommands::Question SheetCommands::deleteQuestion(const std::vector<long long>& sheets, const std::vector<Json>& pages,
                                                      long long pageCount, const std::vector<Json>& markups,
                                                      const std::optional<std::string>& syncProject) {
  Question q;
  // This refusal leaves `warning` false, and confirmDelete() tells it from a real question by that
  // flag alone.
  if (static_cast<long long>(sheets.size()) >= pageCount) {
    q.message = "Can\u2019t delete every sheet";
    q.detail = "A document needs at least one sheet. Deselect one and try again.";
    q.buttons = {"OK"};
    return q;
  }
  const std::set<long long> chosen(sheets.begin(), sheets.end());
  long long n = 0;
  for (const auto& m : markups) {
    if (json::str(m, "type") == std::optional<std::string>("unknown")) continue;
    const Json* page = json::member(m, "page");
    if (!page) continue;
    // Only a page stored as an integer counts, and only when its sheet is among the chosen ones.
    if (auto p = json::asInteger(*page); p && page->is_number_integer() && chosen.contains(*p)) ++n;
  }
  const bool one = sheets.size() == 1;
  const std::string it = one ? "it" : "them";
  q.message = one ? "Delete " + sheetName(pages, sheets.front()) + "?" : "Delete " + std::to_string(sheets.size()) + " sheets?";
  // One markup on one sheet reads "1 markup on it goes too.", three on two sheets "3 markups on
  // them go too."; the trailing space joins the sentence added next.
  if (n > 0)
    q.detail = std::to_string(n) + " markup" + (n == 1 ? "" : "s") + " on " + it + " go" + (n == 1 ? "es" : "") + " too. ";
  if (syncProject)
    q.detail += "The document is synced: " + std::string(one ? "it goes" : "they go") + " for everyone in " + *syncProject +
                ". Edit \u25B8 Undo brings " + it + " back for everyone until you close the document.";
  else
    q.detail += "Edit \u25B8 Undo brings " + it + " back until you close the document; saving writes the file without " + it + ".";
  q.buttons = {"Delete", "Cancel"};
  q.warning = true;
  return q;
}

SheetCommands::FilePanel SheetCommands::insertPanel(const std::vector<Json>& pages, long long after) {
  FilePanel p;
  p.prompt = "Insert";
  p.message = "Every page of the PDF you choose goes in after " + sheetName(pages, after) + ", with its markups.";
  return p;
}

SheetCommands::FilePanel SheetCommands::extractPanel(const std::filesystem::path& document, const std::vector<long long>& sheets,
                                                     const std::vector<Json>& pages) {
  FilePanel p;
  p.save = true;
  p.prompt = "Extract";
  p.folder = document.parent_path();
  // For plan.pdf, a sheet labelled A1 suggests "plan A1.pdf", an unlabelled third sheet "plan
  // sheet 3.pdf" and two sheets "plan 2 sheets.pdf".
  const std::string stem = document.stem().string();
  if (sheets.size() == 1) {
    const long long i = sheets.front();
    p.name = stem + " " + sheetCmdLabel(pages, i).value_or("sheet " + std::to_string(i + 1)) + ".pdf";
    p.message = "A new PDF of " + sheetName(pages, i) + ", markups included. This document stays as it is.";
  } else {
    p.name = stem + " " + std::to_string(sheets.size()) + " sheets.pdf";
    p.message = "A new PDF of the " + std::to_string(sheets.size()) + " selected sheets, markups included. This document stays as it is.";
  }
  return p;
}

SheetCommands::PagesChange SheetCommands::pagesChange(const Json& message) {
  PagesChange c;
  // An entry that is no integer becomes none, a new sheet, rather than being skipped: positions in
  // `map` must stay those of the message.
  if (const Json* order = json::array(message, "order"))
    for (const auto& v : *order)
      c.map.push_back(v.is_number_integer() ? json::asInteger(v) : std::nullopt);
  for (const char* key : {"rotated", "resized"})
    if (const Json* list = json::array(message, key))
      for (const auto& v : *list)
        if (v.is_number_integer())
          if (auto i = json::asInteger(v)) c.refresh.insert(*i);
  if (const Json* count = json::member(message, "count"); count && count->is_number_integer()) c.count = json::asInteger(*count);
  if (const Json* current = json::member(message, "current"); current && current->is_number_integer())
    c.current = json::asInteger(*current);
  c.reason = json::str(message, "reason").value_or("");
  // Without the flag the document counts as changed, so a message lacking it still marks the edit.
  c.changed = json::boolean(message, "dirty").value_or(true);
  bool unchanged = true;
  for (std::size_t n = 0; n < c.map.size(); ++n)
    if (c.map[n] != std::optional<long long>(static_cast<long long>(n))) unchanged = false;
  // An echo needs the sync reason, a count equal to the map's length and every sheet in its old
  // place, as 0, 1, 2 with a count of 3. A missing count is enough to make it an ordinary change,
  // which clears the search.
  c.syncEcho = c.reason == "sync" && c.count && *c.count == static_cast<long long>(c.map.size()) && unchanged;
  // For the order 0, none, 1 with position 2 rotated, positions 1 and 2 are listed: the first is
  // new, the second changed.
  for (std::size_t n = 0; n < c.map.size(); ++n) {
    const long long at = static_cast<long long>(n);
    if (!c.map[n] || c.refresh.contains(at)) c.thumbnails.push_back(at);
  }
  const std::set<std::string> quiet{"rotate", "move", "crop", "resize"};
  // These edits leave alone a pending selection that a command has set. An insert gives way to one
  // too, while other reasons put the current sheet in its place.
  if (c.reason.empty() || c.syncEcho || quiet.contains(c.reason)) c.selection = PagesChange::Selection::leave;
  else if (c.reason == "insert") c.selection = PagesChange::Selection::keepPendingElseCurrent;
  else c.selection = PagesChange::Selection::current;
  return c;
}

// ---- The commands.

std::vector<long long> SheetCommands::selectedSheets() const {
  auto sheets = host_.selectedSheets ? host_.selectedSheets() : std::vector<long long>{};
  // The rules read front() as the topmost sheet and back() as the lowest, so the order matters.
  // The fallback below keeps the result non-empty, which run() needs for its back().
  std::sort(sheets.begin(), sheets.end());
  if (sheets.empty()) sheets.push_back(host_.pageIndex());
  return sheets;
}

bool SheetCommands::refused(const std::string& kind) {
  const auto why = host_.syncRefusal ? host_.syncRefusal(kind) : std::nullopt;
  if (!why) return false;
  host_.alert(refusedTitle, *why);
  return true;
}

void SheetCommands::run(SheetCommand command) {
  if (!host_.file() || host_.pageCount() <= 0) return;
  // A refused edit is told before any question about it is asked (moves and deletes check where they
  // start, which a drag and a developer run reach too).
  const bool turn = command == SheetCommand::rotateRight || command == SheetCommand::rotateLeft;
  if (turn && refused("rotate")) return;
  if (command == SheetCommand::insertAfter && refused("insert")) return;
  const auto sheets = selectedSheets();
  switch (command) {
    case SheetCommand::rotateRight:
    case SheetCommand::rotateLeft:
      // A rotation moves no sheet, so the same indices are selected again; pageOperation()
      // withdraws them if the call fails.
      host_.setPendingSelection(sheets);
      pageOperation("rotatePages", rotateBody, {{"indexes", Json(sheets)}, {"degrees", command == SheetCommand::rotateRight ? 90 : -90}});
      return;
    case SheetCommand::moveUp:
    case SheetCommand::moveDown: {
      const auto to = command == SheetCommand::moveUp ? moveUpTo(sheets) : moveDownTo(sheets, host_.pageCount());
      if (!to) {
        host_.beep();
        return;
      }
      move(sheets, *to);
      return;
    }
    case SheetCommand::moveTo: askMoveTo(sheets); return;
    case SheetCommand::remove: confirmDelete(sheets); return;
    case SheetCommand::insertAfter: chooseInsert(sheets.back()); return;
    case SheetCommand::extract: chooseExtract(sheets); return;
  }
}

void SheetCommands::move(const std::vector<long long>& sheets, long long to) {
  if (refused("move")) return;
  // `to` is the first sheet's position in the finished order, so three sheets moved to 4 are
  // selected as 4, 5 and 6.
  host_.setPendingSelection(runFrom(to, sheets.size()));
  pageOperation("movePages", moveBody, {{"indexes", Json(sheets)}, {"to", to}}, showAfterMove(to));
}

std::function<void()> SheetCommands::showAfterMove(long long to) {
  return [weak = weak_from_this(), to] {
    // Runs later, from the success path of pageOperation(), so the object is looked up again; a
    // host without `goTo` shows nothing.
    auto self = weak.lock();
    if (self && self->host_.goTo) self->host_.goTo(to);
  };
}

void SheetCommands::moveSheets(const std::vector<long long>& sheets, long long to, std::optional<Json> refs,
                               std::optional<Json> destination) {
  if (sheets.empty() || refused("move")) return;
  // `to` decides the selection and the sheet shown even when `destination` is sent to the engine
  // in its stead, so both must mean the same place.
  host_.setPendingSelection(runFrom(to, sheets.size()));
  pageOperation("movePages", moveBody, {{"indexes", refs ? *refs : Json(sheets)}, {"to", destination ? *destination : Json(to)}},
                showAfterMove(to));
}

void SheetCommands::askMoveTo(const std::vector<long long>& sheets) {
  if (refused("move")) return;
  const auto pages = host_.pages();
  std::vector<long long> rest;
  const Question q = moveToQuestion(sheets, pages, host_.pageCount(), rest);
  // References are made from the same pages the question shows. A sheet with a unique text is
  // still named by it if the order changes before the answer; one without is named by its index at
  // this moment.
  Json restRefs = sheetRefs(pages, rest);
  Json refs = sheetRefs(pages, sheets);
  const std::size_t n = sheets.size();
  host_.ask(q, [weak = weak_from_this(), restRefs, refs, n](Answer answer) {
    auto self = weak.lock();
    if (!self || answer.button != std::optional<std::size_t>(0) || !answer.place) return;
    const std::size_t b = *answer.place;
    const Json destination = b < restRefs.size() ? Json{{"before", restRefs[b]}} : Json{{"end", true}};
    // Asked again, since the sync link may have begun to refuse moves while the question was open.
    if (self->refused("move")) return;
    // The place number equals the count of unmoved sheets ahead of the block, hence the block's
    // first position. Moving sheet 2 of 5 to place 3 means before sheet 4, giving 0, 1, 3, 2, 4
    // with the moved sheet at 3.
    self->host_.setPendingSelection(runFrom(static_cast<long long>(b), n));
    self->pageOperation("movePages", moveBody, {{"indexes", refs}, {"to", destination}}, self->showAfterMove(static_cast<long long>(b)));
  });
}

void SheetCommands::confirmDelete(const std::vector<long long>& sheets) {
  if (refused("delete")) return;
  const auto pages = host_.pages();
  const Question q = deleteQuestion(sheets, pages, host_.pageCount(), host_.markups(),
                                    host_.syncProject ? host_.syncProject() : std::nullopt);
  // There is nothing to confirm here, so the text goes out as a plain alert and no engine call
  // follows.
  if (!q.warning) {
    host_.alert(q.message, q.detail);
    return;
  }
  Json refs = sheetRefs(pages, sheets);
  host_.ask(q, [weak = weak_from_this(), refs](Answer answer) {
    auto self = weak.lock();
    // Button 0 is Delete; Cancel and an alert closed unanswered both stop here. No pending
    // selection is set, as pagesChanged() settles that from the message.
    if (!self || answer.button != std::optional<std::size_t>(0) || self->refused("delete")) return;
    self->pageOperation("deletePages", deleteBody, {{"indexes", refs}});
  });
}

void SheetCommands::chooseInsert(long long after) {
  const auto pages = host_.pages();
  Json ref = sheetRef(pages, after);
  host_.chooseFile(insertPanel(pages, after), [weak = weak_from_this(), ref](std::optional<std::filesystem::path> file) {
    auto self = weak.lock();
    if (!self || !file) return;
    // The input is registered only once a file is chosen, so cancelling the panel leaves nothing
    // to release.
    const std::string source = "quova-doc://doc/" + self->host_.registerInput(*file);
    // The chosen file is read once: the engine lets go of it when the insert ends, either way.
    auto forget = [weak, source] {
      auto again = weak.lock();
      if (again && again->host_.forgetInput) again->host_.forgetInput(source);
    };
    // `forget` is passed for both outcomes because pageOperation() runs just one of the two
    // callbacks.
    self->pageOperation("insertPages", insertBody, {{"source", source}, {"at", Json{{"after", ref}}}}, forget, forget);
  });
}

void SheetCommands::chooseExtract(const std::vector<long long>& sheets) {
  const auto document = host_.file();
  if (!document) return;
  const auto pages = host_.pages();
  Json refs = sheetRefs(pages, sheets);
  host_.chooseFile(extractPanel(*document, sheets, pages),
                   [weak = weak_from_this(), refs, document](std::optional<std::filesystem::path> file) {
                     auto self = weak.lock();
                     if (!self || !file) return;
                     // The document's own file is never replaced by a part of it.
                     std::error_code ec;
                     // equivalent() recognises the same file behind another path, such as a link,
                     // but needs files that exist; comparing the canonical forms also works for a
                     // name not yet on disk. Both take an error code, so a missing path is not
                     // thrown as a filesystem error.
                     if (std::filesystem::equivalent(*file, *document, ec) ||
                         std::filesystem::weakly_canonical(*file, ec) == std::filesystem::weakly_canonical(*document, ec)) {
                       self->host_.alert(ownFileTitle, "");
                       return;
                     }
                     // Set before the call, because the engine's next export is written there.
                     self->host_.setExportTarget(*file);
                     // A failed extract lets go of its target: a later export goes where it asks.
                     self->pageOperation("extractPages", extractBody, {{"indexes", refs}}, {},
                                         [weak] {
                                           if (auto again = weak.lock()) again->host_.setExportTarget(std::nullopt);
                                         });
                   });
}

void SheetCommands::pageOperation(const std::string& name, const char* body, const Json& arguments,
                                  std::function<void()> done, std::function<void()> failed) {
  host_.pageAsync(body, arguments,
                  [weak = weak_from_this(), name, done = std::move(done), failed = std::move(failed)](
                      std::optional<Json>, std::optional<std::string> error) {
                    // Once the object is gone, neither `done` nor `failed` runs.
                    auto self = weak.lock();
                    if (!self) return;
                    if (!error) {
                      if (done) done();
                      return;
                    }
                    // The edit failed, so the selection prepared for it must not be applied when
                    // the list next fills. `failed` runs before the alert, so an extract's target
                    // is already released when the user is told.
                    self->host_.setPendingSelection(std::nullopt);
                    std::fprintf(stderr, "[pages] %s failed: %s\n", name.c_str(), error->c_str());
                    if (failed) failed();
                    self->host_.alert(failedTitle, *error);
                  });
}

void SheetCommands::pagesChanged(const Json& message) {
  const PagesChange c = pagesChange(message);
  if (c.changed) host_.markDirty();
  // Comes before the selection below, which reads the host's page index when the message names no
  // current sheet.
  host_.setCountAndCurrent(c.count, c.current);
  if (!c.syncEcho) host_.clearSearch();
  switch (c.selection) {
    case PagesChange::Selection::leave: break;
    case PagesChange::Selection::keepPendingElseCurrent:
      // A selection already pending survives an insert; without one the case falls through and
      // selects the current sheet.
      if (host_.pendingSelection()) break;
      [[fallthrough]];
    case PagesChange::Selection::current:
      host_.setPendingSelection(std::vector<long long>{c.current ? *c.current : host_.pageIndex()});
      break;
  }
}

}  // namespace quova
