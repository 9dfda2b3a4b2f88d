#include "app/navigation/SidebarWiring.hpp"

#include <algorithm>
#include <cstdio>
#include <functional>

#include "app/document/Doc.hpp"
#include "app/sets/SheetQuestion.hpp"
#include "core/document/Autosave.hpp"
#include "core/document/EngineText.hpp"
#include "core/foundation/WhileAlive.hpp"
#include "core/navigation/SheetNumberDetection.hpp"
#include "core/shell/MenuActions.hpp"

namespace fs = std::filesystem;

namespace quova::SidebarWiring {

namespace {
// The sheets a command acts on: those selected in the sidebar, else the current sheet.
std::vector<long long> sheetsOf(Doc& doc) {
  auto sheets = doc.sidebar().selectedSheets();
  if (sheets.empty()) sheets.push_back(doc.pageIndex());
  return sheets;
}

// Runs an engine call that may fail; its failure is told in the window, its success runs `then`.
void run(Doc& doc, const std::string& body, const std::string& failure, std::function<void(Doc&)> then = {}) {
  doc.pageAsync(body, Json::object(),
                whileAlive(doc.weak_from_this(), [failure, then = std::move(then)](Doc& d, std::optional<Json>,
                                                                                     std::optional<std::string> error) {
                  if (!error) {
                    if (then) then(d);
                    return;
                  }
                  std::fprintf(stderr, "[sheets] %s\n", error->c_str());
                  d.alert(failure, *error);
                }));
}

void moveSheets(Doc& doc, const std::vector<long long>& sheets, long long destination) {
  if (sheets.empty()) return;
  // The moved sheets stay selected at their new places.
  std::vector<long long> after;
  for (std::size_t k = 0; k < sheets.size(); ++k) after.push_back(destination + static_cast<long long>(k));
  doc.sidebar().pendingSelection = after;
  // The drawing shows the first moved sheet at its new place, also when the list is not showing the
  // sheets and so selects nothing.
  run(doc, "return await window.quova.movePages(" + Doc::json(Json(sheets)) + ", " + std::to_string(destination) + ")",
      "The sheets could not be moved.", [destination](Doc& d) { d.call(MenuActions::goToScript(destination)); });
}

// Asks first, then has the engine rename the sheets from their title blocks, and tells what it did.
void detectSheetNumbers(Doc& doc) {
  if (!doc.url()) return;
  SheetQuestion::ask(doc, SheetNumberDetection::questionTitle, SheetNumberDetection::questionDetail,
                     SheetNumberDetection::buttons(), [weak = doc.weak_from_this()](std::size_t choice) {
                       auto d = weak.lock();
                       if (!d || choice != 0) return;
                       d->pageAsync(SheetNumberDetection::script, Json::object(),
                                    whileAlive(weak, [](Doc& asked, std::optional<Json> answer, std::optional<std::string> error) {
                                      const auto told = SheetNumberDetection::outcome(answer, error, asked.pageCount());
                                      asked.alert(told.title, told.detail);
                                    }));
                     });
}

void notYet(Doc& doc, const std::string& what) {
  doc.alert(what + " isn\u2019t available in this version.", "");
}

void sheetCommand(Doc& doc, SheetCommand command) {
  const auto sheets = sheetsOf(doc);
  const long long count = static_cast<long long>(doc.pages().size());
  switch (command) {
    case SheetCommand::rotateRight:
    case SheetCommand::rotateLeft:
      run(doc,
          "return window.quova.rotatePages(" + Doc::json(Json(sheets)) + ", " +
              (command == SheetCommand::rotateRight ? "90" : "-90") + ")",
          "The sheets could not be turned.");
      return;
    case SheetCommand::moveUp:
    case SheetCommand::moveDown: {
      // One place up or down among the sheets that stay (every sheet before the first moved one stays).
      const long long staying = count - static_cast<long long>(sheets.size());
      const long long to = sheets.front() + (command == SheetCommand::moveUp ? -1 : 1);
      if (to < 0 || to > staying) return;
      moveSheets(doc, sheets, to);
      return;
    }
    case SheetCommand::moveTo: notYet(doc, "Moving sheets to a place you type"); return;
    case SheetCommand::remove: notYet(doc, "Deleting sheets"); return;
    case SheetCommand::insertAfter: notYet(doc, "Inserting pages"); return;
    case SheetCommand::extract: notYet(doc, "Extracting sheets"); return;
  }
}
}  // namespace

void install(Doc& doc) {
  auto& sidebar = doc.sidebar();
  std::weak_ptr<Doc> weak = doc.weak_from_this();
  sidebar.onSelect = [weak](long long index) {
    if (auto d = weak.lock()) d->call(MenuActions::goToScript(index));
  };
  sidebar.onSelectFile = [weak](const fs::path& file) {
    auto d = weak.lock();
    if (!d) return;
    if (d->url() && Autosave::standardized(*d->url()) == Autosave::standardized(file)) return;
    d->open(file);
  };
  sidebar.onRename = [weak](long long index, const std::optional<std::string>& sheet, const std::string& text) {
    auto d = weak.lock();
    if (!d) return;
    const std::string key = sheet ? engine::single(Json(*sheet)) : std::to_string(index);
    run(*d, "return window.quova.setPageLabel(" + key + ", " + engine::single(Json(text)) + ")",
        "The sheet could not be renamed.");
  };
  sidebar.onMoveSheets = [weak](const std::vector<long long>& sheets, long long destination) {
    if (auto d = weak.lock()) moveSheets(*d, sheets, destination);
  };
  sidebar.onSheetCommand = [weak](SheetCommand command) {
    if (auto d = weak.lock()) sheetCommand(*d, command);
  };
  sidebar.onDetectSheetNumbers = [weak] {
    if (auto d = weak.lock()) detectSheetNumbers(*d);
  };
  // Overlaying sheets and inserting dropped pictures as sheets wait for the compare and page tools: the
  // list offers neither (its overlay item is disabled and it refuses picture drops).
}

}  // namespace quova::SidebarWiring
