#pragma once
// Reaches a document window's private state in tests: its own dialog, to answer it as a user would, and
// whether it waits for a save to finish.
#include "app/document/Doc.hpp"
#include "app/document/FirstSheetPaint.hpp"

namespace quova {

class DocTestAccess {
 public:
  static Gtk::Dialog* sheet(Doc& doc) { return dynamic_cast<Gtk::Dialog*>(doc.sheet_.get()); }
  static bool waitsForSave(const Doc& doc) { return doc.afterSave_.has_value(); }
  static FirstSheetPaint* firstSheet(Doc& doc) { return doc.firstSheet_.get(); }
};

}  // namespace quova
