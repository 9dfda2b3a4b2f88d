#pragma once
// The options bar: the style controls of the current tool or of the selected markups (colour with the
// hot swatches, fill, width, opacity, line ends, cloudy border, font, size, bold and italic, alignment
// and the dynamic fill's gap). In row mode it is the 32-point band under a window's toolbar, its groups
// side by side on trays, giving way one by one, in a fixed order, when the window is too narrow; in
// column mode (the tool palette, the standards editor) a list of labelled rows. What it shows and sends
// is worked out by OptionsBarModel; the bar puts the values on screen and turns each user change into a
// partial style dictionary for its host. Main thread only; the host owns the bar.
#include <gtkmm.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/foundation/CaptionField.hpp"
#include "app/foundation/ColourPill.hpp"
#include "app/foundation/FlatButton.hpp"
#include "app/foundation/HotSwatch.hpp"
#include "app/foundation/PillComboBox.hpp"
#include "app/foundation/PillPopUpButton.hpp"
#include "app/foundation/RovingFocus.hpp"
#include "core/foundation/Json.hpp"
#include "core/foundation/Lifetime.hpp"
#include "core/foundation/NotificationCenter.hpp"
#include "core/layout/OptionsBarModel.hpp"

namespace quova {

class OptionsRow;

class OptionsBar : public Gtk::Box {
 public:
  using Opt = OptionsBarModel::Opt;
  enum class Mode { row, column };

  static constexpr int height = 32;
  static constexpr int columnLabel = 46;
  static constexpr int columnPill = 84;
  static constexpr int pairGap = 10;
  static constexpr int titleX = 12;
  static constexpr int rowInset = 8;
  // The width of the row's title column: the widest caption of any tool or markup title, measured once
  // per caption font.
  static int titleColumnWidth();
  // Where the row's first control starts.
  static int anchorX() { return titleColumnWidth() + 12 + 6; }

  explicit OptionsBar(Mode mode);
  ~OptionsBar() override;

  Mode mode() const { return mode_; }

  // Where changes go. `onChange`, when set, takes every change (and the bar offers no fill gap);
  // otherwise `changeStyle` does (the window's document). `everyDocument` runs one engine script in
  // every open document (the fill gap).
  std::function<void(const Json&)> onChange;
  std::function<void(const Json&)> changeStyle;
  std::function<void(const std::string&)> everyDocument;
  // Row mode: the window's bar offers nothing while the floating palette carries the options.
  bool suppressed = false;
  // Whether the firm standard's locks apply (not in the standards editor).
  bool enforcesStandards = true;
  void setShowsTitle(bool shows);

  // Refreshes the bar for the current tool, the selected markups' records (an array, empty when none)
  // and the style whose values the controls show.
  void update(const std::string& tool, const Json& selection, const Json& style, bool readOnly);
  // Sets every control's value from a style without sending anything.
  void setStyle(const Json& style);
  bool shown() const { return shown_; }
  void setShown(bool flag);
  // Offers the keyboard focus to the first visible swatch, else to a visible group.
  bool focusFirst();
  // The installed firm standard changed: new hot colours rebuild the swatches.
  void standardsChanged();

  // Diagnostics: the groups shown ("hidden" when none), and one line on the row's layout.
  std::string shownDescription() const;
  std::string rowDescription() const;
  // The offered groups that the row has let go at its current width, in display order.
  std::vector<Opt> gaveWay() const;
  int revealCount() const { return revealCount_; }

  // The controls, for the window's tests and captures.
  Gtk::Widget* groupView(Opt opt) const;
  const std::vector<HotSwatch*>& swatches() const { return swatches_; }
  ColourPill& strokeWell() { return strokeWell_; }
  ColourPill& fillWell() { return fillWell_; }
  Gtk::CheckButton& fillCheck() { return fillCheck_; }
  PillPopUpButton& widthPopup() { return widthPopup_; }
  PillPopUpButton& opacityPopup() { return opacityPopup_; }
  PillPopUpButton& startPopup() { return startPopup_; }
  PillPopUpButton& endPopup() { return endPopup_; }
  Gtk::CheckButton& cloudCheck() { return cloudCheck_; }
  PillPopUpButton& fontPopup() { return fontPopup_; }
  PillComboBox& sizeBox() { return sizeBox_; }
  FlatButton& boldButton() { return *boldButton_; }
  FlatButton& italicButton() { return *italicButton_; }
  const std::vector<FlatButton*>& alignButtons() const { return alignButtons_; }
  Gtk::Scale& gapSlider() { return gapSlider_; }
  Gtk::Label& gapValue() { return gapValue_; }
  CaptionField& caption() { return caption_; }
  // The values of the font pop-up's items (empty for headers and the separator).
  const std::vector<std::string>& fontValues() const { return fontValues_; }

 protected:
  void snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) override;

 private:
  using Rows = std::vector<std::pair<std::optional<std::string>, std::vector<Gtk::Widget*>>>;
  void build();
  void labelled(Opt opt, const Rows& rows, int spacing, std::optional<int> bare);
  void makeSwatches();
  void makeFontMenu();
  void change(const Json& partial);
  void applyLocks(const OptionsBarModel::Locks& locks);
  void lock(Gtk::Widget& control, bool locked);
  void lockControls(Gtk::Widget& view, bool locked);
  void reveal();
  void gapMoved();

  Mode mode_;
  bool shown_ = false;
  bool showsTitle_ = true;
  bool updating_ = false;
  bool stampStyle_ = false;
  std::string shownKey_;
  std::vector<Opt> wanted_;
  int revealCount_ = 0;

  CaptionField caption_;
  OptionsRow* row_ = nullptr;  // row mode: holds the groups, lets them give way, draws the trays
  Gtk::Box* column_ = nullptr;  // column mode: holds the title and the groups
  Gtk::Label titleLabel_;
  std::map<Opt, Gtk::Widget*> groups_;
  std::map<Gtk::Widget*, std::string> lockedTips_;

  std::vector<HotSwatch*> swatches_;
  Gtk::Box swatchRow_;
  std::shared_ptr<RovingFocus> swatchKeys_;
  std::shared_ptr<RovingFocus> styleKeys_;
  ColourPill strokeWell_;
  ColourPill fillWell_;
  Gtk::CheckButton fillCheck_;
  PillPopUpButton widthPopup_;
  PillPopUpButton opacityPopup_;
  PillPopUpButton startPopup_;
  PillPopUpButton endPopup_;
  Gtk::CheckButton cloudCheck_;
  PillPopUpButton fontPopup_;
  std::vector<std::string> fontValues_;
  PillComboBox sizeBox_;
  std::unique_ptr<FlatButton> boldButton_;
  std::unique_ptr<FlatButton> italicButton_;
  std::vector<FlatButton*> alignButtons_;
  std::vector<std::unique_ptr<FlatButton>> alignOwned_;
  Gtk::Scale gapSlider_;
  Gtk::Label gapValue_;

  NotificationCenter::Observation standardsObserver_;
  Lifetime lifetime_;
};

}  // namespace quova
