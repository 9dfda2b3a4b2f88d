#pragma once
// Document ▸ Signatures…: every digital signature of the document with its verdict, a coloured seal,
// the signer, when and where it was signed, the texts given with it and the check's sentence. It only
// reads the check's result. OK, Return and Escape close it.
//
// Main thread. Holds its document weakly; the shown sheet is kept by PageToolSheet::current alone.
#include <gtkmm.h>

#include <memory>
#include <vector>

#include "app/pagetools/PageToolSheet.hpp"
#include "core/foundation/Json.hpp"

namespace quova {

class Doc;

class SignaturesListSheet : public PageToolSheet {
 public:
  static std::shared_ptr<SignaturesListSheet> make(Doc& doc, const Json& result);
  ~SignaturesListSheet() override;

  // The sheet shown now, if it is this kind.
  static SignaturesListSheet* shown();
  // Lists and checks the document's signatures and shows them.
  static void run(Doc& doc);

  // One shown row per signature: its seal and the label of its details.
  struct Row {
    Gtk::Box* group = nullptr;
    Gtk::Image* seal = nullptr;
    Gtk::Label* name = nullptr;
    Gtk::Label* details = nullptr;
    std::string colour;
  };
  const std::vector<Row>& rows() const { return rows_; }
  const std::vector<Gtk::Label*>& notes() const { return notes_; }
  Gtk::Button& okButton() { return *ok_; }

 private:
  explicit SignaturesListSheet(Doc& doc);
  void build(const Json& result);

  std::vector<Row> rows_;
  std::vector<Gtk::Label*> notes_;
  Gtk::Button* ok_ = nullptr;
};

}  // namespace quova
