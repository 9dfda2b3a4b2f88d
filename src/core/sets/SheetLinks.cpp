#include "core/sets/SheetLinks.hpp"

#include "core/sets/LinkTarget.hpp"

namespace fs = std::filesystem;

namespace quova {

SheetLinks::SheetLinks(LinksDocument& doc, MessageRouter& messages) : doc_(doc) {
  messages_.push_back(messages.add({"openLink"}, [this](const Json& body, const std::string&) { openLink(body); }));
  messages_.push_back(messages.add({"autoLinked"}, [this](const Json&, const std::string&) { doc_.engineEdited(); }));
}

void SheetLinks::follow(const fs::path& target, std::optional<long long> page) {
  doc_.saveThen([this, target, page] {
    if (page)
      doc_.afterNextOpen([this, page] { doc_.call("window.quova.goTo(" + std::to_string(*page) + ")"); });
    doc_.open(target);
  });
}

void SheetLinks::openLink(const Json& body) {
  auto action = LinkTarget::resolve(body, doc_.file());
  if (auto* open = std::get_if<LinkTarget::OpenFile>(&action)) {
    if (!open->outsideFolder) return follow(open->file, open->page);
    doc_.ask("Open \u201C" + open->file.filename().string() + "\u201D?",
             "The link leads outside this document's folder, to " + open->file.string() + ".", {"Open", "Cancel"},
             [this, file = open->file, page = open->page](std::size_t choice) {
               if (choice == 0) follow(file, page);
             });
  } else if (auto* missing = std::get_if<LinkTarget::Missing>(&action)) {
    doc_.alert("Sheet not found", missing->name + " is not next to this document.");
  } else if (auto* notPdf = std::get_if<LinkTarget::NotPdf>(&action)) {
    doc_.alert("Sheet not found", notPdf->name + " is not a PDF document.");
  } else if (auto* web = std::get_if<LinkTarget::WebAddress>(&action)) {
    doc_.ask("Open link?", web->href, {"Open", "Cancel"}, [this, href = web->href](std::size_t choice) {
      if (choice == 0) doc_.openAddress(href);
    });
  }
}

}  // namespace quova
