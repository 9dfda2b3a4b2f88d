#pragma once
// Links between sheets in a document window: the engine's "openLink" (a link in the drawing was
// followed) and "autoLinked" (the engine linked sheet references itself). A linked PDF next to the
// document replaces it in the window and the window goes to the linked sheet; a document with unsaved
// changes is saved first only when the user says so, never silently. A file outside the document's
// folder and every web or mail address is asked about first.
// Lives as long as its window.
#include <filesystem>
#include <optional>
#include <vector>

#include "core/document/MessageRouter.hpp"
#include "core/sets/LinksDocument.hpp"

namespace quova {

class SheetLinks {
 public:
  SheetLinks(LinksDocument& doc, MessageRouter& messages);
  SheetLinks(const SheetLinks&) = delete;
  SheetLinks& operator=(const SheetLinks&) = delete;

  void openLink(const Json& body);

 private:
  // Opens the linked file (after the save the user agreed to, when there are changes); the engine then
  // goes to its sheet.
  void follow(const std::filesystem::path& target, std::optional<long long> page);
  // Asks before opening `target` when the document has unsaved changes or the file lies outside its
  // folder; follows it at once otherwise.
  void confirm(const std::filesystem::path& target, std::optional<long long> page, bool outsideFolder);

  LinksDocument& doc_;
  std::vector<Subscription> messages_;
};

}  // namespace quova
