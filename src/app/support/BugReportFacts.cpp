/*
 * Gathers what a report needs from live objects: a document's address, page count and unsaved
 * state, with a reader for its page sizes, and the computer's sources, built from the displays and
 * the settings store.
 */
#include "app/support/BugReportFacts.hpp"

#include "app/document/Doc.hpp"
#include "app/support/DisplayFacts.hpp"
#include "core/foundation/Settings.hpp"
#include "core/support/MachineFacts.hpp"
#include "platform/pdf/PdfPageSizes.hpp"

namespace quova::BugReportFacts {

std::optional<BugReport::DocumentFacts> document(const Doc* doc) {
  if (!doc) return std::nullopt;
  return BugReport::documentFacts(BugReport::OpenDocument{doc->url(), doc->pageCount(), doc->isDirty()},
                                  PdfPageSizes::read);
}

BugReport::Sources sources() { return MachineFacts::sources(DisplayFacts::read(), &Settings::store()); }

}  // namespace quova::BugReportFacts
