#pragma once
// Document ▸ Crop Pages…: which sheets, how (trim margins, crop to a size, remove the crop), the six
// lengths in the chosen unit, and "Draw on Sheet", which closes the dialog for the engine's crop tool
// and brings it back with the margins of the rectangle drawn (or as it was, after Escape). Crop sends
// one edit through the page tools' page operation and is not offered while the fields leave nothing
// of the current sheet.
//
// Main thread. Holds its document weakly.
#include <gtkmm.h>

#include <array>
#include <memory>
#include <optional>

#include "app/pagetools/PageToolSheet.hpp"
#include "core/foundation/Json.hpp"
#include "core/pagetools/CropChoices.hpp"
#include "core/pagetools/PageTools.hpp"

namespace quova {

class Doc;
class FormGrid;
class PopUpChoice;

class CropSheet : public PageToolSheet {
 public:
  // `margins` in points after a drawn rectangle on sheet `page`; `restore` to come back from the
  // choices saved by Draw on Sheet.
  static std::shared_ptr<CropSheet> make(Doc& doc, std::vector<PageTools::Frame> frames, std::optional<Json> margins = std::nullopt,
                                         std::optional<long long> page = std::nullopt, bool restore = false);
  ~CropSheet() override;

  // The engine's "cropDrawn": the margins the rectangle leaves, asked of the engine, open the dialog.
  static void drawn(Doc& doc, const Json& message);
  // The engine's "cropCancelled": the dialog comes back as it was when Draw on Sheet closed it, unless
  // nothing was saved or the window shows another sheet.
  static void cancelled(Doc& doc);
  // Document ▸ Draw Crop Box: earlier choices forgotten, the crop tool on (off again, back to Select,
  // while it is on).
  static void drawBox(Doc& doc);

  PopUpChoice& scope() { return *scope_; }
  PopUpChoice& how() { return *how_; }
  PopUpChoice& units() { return *units_; }
  // top, bottom, left, right, width, height.
  Gtk::Entry& field(int index) { return fields_[static_cast<std::size_t>(index)]; }
  Gtk::Button& cropButton() { return *crop_; }
  Gtk::Button& drawButton() { return *draw_; }
  // The crop as the fields read now.
  Json spec() const;
  void crop();
  void draw();

 private:
  explicit CropSheet(Doc& doc);
  void build(Doc& doc, std::optional<Json> margins, std::optional<long long> page, bool restore);
  void changed();
  void unitsChanged();
  void refresh();
  CropPages::Fields read() const;
  int mode() const;
  std::array<std::string, 6> texts() const;

  std::vector<PageTools::Frame> frames_;
  PageTools::SheetScope sheets_;
  int unit_ = 0;
  CropPages::FieldLengths lengths_;
  PopUpChoice* scope_ = nullptr;
  PopUpChoice* how_ = nullptr;
  PopUpChoice* units_ = nullptr;
  std::array<Gtk::Entry, 6> fields_;
  std::vector<Gtk::Widget*> marginRows_;
  std::vector<Gtk::Widget*> sizeRow_;
  Gtk::Button* crop_ = nullptr;
  Gtk::Button* draw_ = nullptr;
  std::unique_ptr<FormGrid> grid_;
};

}  // namespace quova
