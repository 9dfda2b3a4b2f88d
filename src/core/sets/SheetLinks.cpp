/*
 * Turns the engine's link messages into actions of the window. A followed link is resolved against
 * the shown file, and the result picks an alert, a question or the opening of a file. Opening goes
 * through a confirmation step and then a save before the window changes its file.
 */
#include "core/sets/SheetLinks.hpp"

#include "core/sets/LinkTarget.hpp"

namespace fs = std::filesystem;

namespace quova {

SheetLinks::SheetLinks(LinksDocument& doc, MessageRouter& messages) : doc_(doc) {
  messages_.push_back(messages.add({"openLink"}, [this](const Json& body, const std::string&) { openLink(body); }));
  messages_.push_back(messages.add({"autoLinked"}, [this](const Json&, const std::string&) { doc_.engineEdited(); }));
}

void SheetLinks::follow(const fs::path& target, std::optional<long long> page) {
  // The jump to the sheet is registered before the file is opened, because it applies to the file
  // opened next; registered afterwards, it could miss that opening.
  doc_.saveThen([this, target, page] {
    if (page)
      doc_.afterNextOpen([this, page] { doc_.call("window.quova.goTo(" + std::to_string(*page) + ")"); });
    doc_.open(target);
  });
}

void SheetLinks::confirm(const fs::path& target, std::optional<long long> page, bool outsideFolder) {
  const bool dirty = doc_.dirty();
  if (!dirty && !outsideFolder) return follow(target, page);
  std::string detail;
  if (outsideFolder) detail = "The link leads outside this document's folder, to " + target.string() + ".";
  if (dirty) {
    std::string name = doc_.file() ? doc_.file()->filename().string() : std::string("this document");
    // Both reasons can apply at once, so the space is added only when the sentence about the
    // folder is already there.
    detail += std::string(detail.empty() ? "" : " ") + "Your changes to \u201C" + name + "\u201D are saved first.";
  }
  doc_.ask("Open \u201C" + target.filename().string() + "\u201D?", detail, {dirty ? "Save and Open" : "Open", "Cancel"},
           [this, target, page](std::size_t choice) {
             // Any choice but the first leaves the document as it is, unsaved changes included.
             if (choice == 0) follow(target, page);
           });
}

void SheetLinks::openLink(const Json& body) {
  auto action = LinkTarget::resolve(body, doc_.file());
  if (auto* open = std::get_if<LinkTarget::OpenFile>(&action)) {
    confirm(open->file, open->page, open->outsideFolder);
  } else if (auto* missing = std::get_if<LinkTarget::Missing>(&action)) {
    doc_.alert("Sheet not found", missing->name + " is not next to this document.");
  } else if (auto* notPdf = std::get_if<LinkTarget::NotPdf>(&action)) {
    doc_.alert("Sheet not found", notPdf->name + " is not a PDF document.");
  } else if (auto* web = std::get_if<LinkTarget::WebAddress>(&action)) {
    // The address is copied into the callback because `action` is local and may be gone when the
    // answer comes.
    doc_.ask("Open link?", web->href, {"Open", "Cancel"}, [this, href = web->href](std::size_t choice) {
      if (choice == 0) doc_.openAddress(href);
    });
  }
}

}  // namespace quova
