#pragma once
// Links between sheets in a document window: the engine's "openLink" (a link in the drawing was
// followed) and "autoLinked" (the engine linked sheet references itself). A linked PDF next to the
// document replaces it in the window, after its changes are saved, and the window goes to the linked
// sheet; a file outside the document's folder and every web or mail address is asked about first.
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
  // Saves the open file, then opens the linked one; the engine then goes to its sheet.
  void follow(const std::filesystem::path& target, std::optional<long long> page);

  LinksDocument& doc_;
  std::vector<Subscription> messages_;
};

}  // namespace quova
