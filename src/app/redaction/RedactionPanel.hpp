#pragma once
// The Properties pane's rows for a selected redaction mark: the overlay text written in the middle of
// the area when the redactions are applied, the colour the area is painted (a pop-up of the redaction
// colours with their swatches) and a note on how redactions are applied. Showing a mark fills the
// controls and sends nothing; the user's changes go to the engine as style changes of the selection.
#include <gtkmm.h>

#include <functional>
#include <string>
#include <vector>

#include "core/foundation/Json.hpp"

namespace quova {

class PopUpChoice;

class RedactionPanel {
 public:
  // `changeStyle` sends style changes of the selection; none (the window is closing) drops them.
  using ChangeStyle = std::function<void(const Json& changes)>;
  explicit RedactionPanel(ChangeStyle changeStyle);
  RedactionPanel(const RedactionPanel&) = delete;
  RedactionPanel& operator=(const RedactionPanel&) = delete;

  struct Row {
    std::string key;
    Gtk::Widget* view = nullptr;
  };
  // "redaction" (the overlay text), "redactionColour" and "redactionNote", in order.
  const std::vector<Row>& rows() const { return rows_; }

  // Fills the controls from the mark's style; with `readOnly` both controls are disabled.
  void show(const Json& style, bool readOnly);

  Gtk::Entry& text() { return *text_; }
  PopUpChoice& colour() { return *colour_; }
  Gtk::Label& note() { return *note_; }

  // A 12 × 12 swatch of a hex colour: a rounded rectangle (radius 2) inset half a point, outlined.
  static Glib::RefPtr<Gdk::Paintable> swatch(const std::string& hex);

 private:
  void colourChanged();
  void textEnded();

  ChangeStyle changeStyle_;
  Gtk::Entry* text_ = nullptr;
  PopUpChoice* colour_ = nullptr;
  Gtk::Label* note_ = nullptr;
  std::vector<Row> rows_;
  std::string shownText_;  // the overlay text as last shown or sent
  bool updating_ = false;
};

}  // namespace quova
