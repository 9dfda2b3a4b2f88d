#pragma once
// The Properties pane of one document window: one form of labelled rows, built once, that shows the
// selected markups or, with nothing selected, the current tool's style. show() decides which rows are
// visible (InspectorPlan), fills every control (InspectorValues) and applies the firm standard's locks;
// the form is never rebuilt afterwards.
//
// Main thread only. Owned by its window's document controller; it reaches the document only through its
// Host, whose functions hold the document weakly. Work that comes back later (the engine's answer about
// the selection's geometry, the developers' scroll) holds the controller's Lifetime and does nothing
// once the controller has gone; the settings observer is removed with the controller.
#include <gtkmm.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/foundation/FormStyle.hpp"
#include "core/foundation/Json.hpp"
#include "core/foundation/Lifetime.hpp"
#include "core/foundation/NotificationCenter.hpp"
#include "core/inspector/InspectorPlan.hpp"
#include "core/inspector/InspectorValues.hpp"

namespace quova {

class CaptionField;
class ColourPill;
class FormGrid;
class PaneView;
class PillComboBox;
class PillField;
class PillPopUpButton;
class WrapLabel;

class InspectorController {
 public:
  // What the form asks of its document. Every function may be empty.
  struct Host {
    // Changes the selected markups' records (one edit of all of them).
    std::function<void(std::function<void(Json& record)>)> editSelection;
    // The position and size of the markups, in points and in the sheet's scale: {x, y, w, h, scaled:
    // {x, y, w, h}}; `done` gets none when the engine cannot say.
    std::function<void(const std::vector<std::string>& ids, std::function<void(std::optional<Json>)> done)> geometry;
    std::function<void()> setScale;
    std::function<void()> calibrate;
    std::function<void()> cutOut;
  };

  InspectorController();
  ~InspectorController();
  InspectorController(const InspectorController&) = delete;
  InspectorController& operator=(const InspectorController&) = delete;

  Gtk::Widget& view();
  void setHost(Host host) { host_ = std::move(host); }

  // The custom columns of the document (shown by the custom-column rows).
  Json columnDefs = Json::array();

  // Shows the selected records (in selection order), or with none the tool's style; `pageScale` is the
  // current sheet's scale name. Every call does all the work again.
  void show(const std::vector<Json>& selection, const std::string& tool, const Json& toolStyle,
            const std::string& pageScale);

  // What the form shows, for tests and developer runs.
  std::string title() const;
  std::string subtitle() const;
  bool subtitleShown() const;
  bool rowShown(const std::string& key) const;
  // The row keys shown now, in form order.
  std::vector<std::string> shownRows() const;
  // The text a row's control shows (fields, labels, pop-up titles, "on"/"off" for check boxes).
  std::string text(const std::string& key) const;
  bool enabled(const std::string& control) const;
  std::optional<std::string> tooltip(const std::string& control) const;
  // The views registered for a row, the label first.
  const std::vector<Gtk::Widget*>& rowViews(const std::string& key) const;
  Gtk::Widget* control(const std::string& name) const;
  bool gridShown() const;

  // "pane W: Label=w[/ro] …" for the visible rows of the grid.
  std::string qaRowWidths() const;

 private:
  void build();
  void addRow(const std::string& key, const std::string& label, Gtk::Widget& control, FormWidth width, bool tall = false);
  void fill(const inspector::ShowPlan& plan, const inspector::ShowInput& input);
  void applyLocks(const inspector::ShowInput& input);
  void showPosition(const std::vector<std::string>& ids);
  void statusChosen(int index);

  Host host_;
  std::unique_ptr<PaneView> view_;
  CaptionField* caption_ = nullptr;
  Gtk::Label* title_ = nullptr;
  Gtk::Label* subtitle_ = nullptr;
  std::unique_ptr<FormGrid> form_;
  Gtk::ScrolledWindow* scrollView_ = nullptr;

  Gtk::Entry* subject_ = nullptr;
  PillPopUpButton* status_ = nullptr;
  Gtk::TextView* comments_ = nullptr;
  ColourPill* stroke_ = nullptr;
  ColourPill* fill_ = nullptr;
  Gtk::CheckButton* fillOn_ = nullptr;
  PillField* width_ = nullptr;
  Gtk::Scale* opacity_ = nullptr;
  Gtk::Label* opacityLabel_ = nullptr;
  PillField* fontSize_ = nullptr;
  PillField* depth_ = nullptr;
  PillPopUpButton* depthUnit_ = nullptr;
  Gtk::Entry* slope_ = nullptr;
  Gtk::Label* slopeSegments_ = nullptr;
  Gtk::Entry* stampTitle_ = nullptr;
  Gtk::Entry* stampSubtitle_ = nullptr;
  PillPopUpButton* stampShape_ = nullptr;
  Gtk::Button* restamp_ = nullptr;
  PillPopUpButton* lineStart_ = nullptr;
  PillPopUpButton* lineEnd_ = nullptr;
  PillPopUpButton* align_ = nullptr;
  PillPopUpButton* valign_ = nullptr;
  PillField* margin_ = nullptr;
  Gtk::CheckButton* cloudy_ = nullptr;
  Gtk::CheckButton* locked_ = nullptr;
  Gtk::Entry* layer_ = nullptr;
  Gtk::Entry* label_ = nullptr;
  PillComboBox* space_ = nullptr;
  Gtk::Label* measure_ = nullptr;
  Gtk::Label* scale_ = nullptr;
  PillPopUpButton* measureStyle_ = nullptr;
  PillPopUpButton* labelPlace_ = nullptr;
  PillField* dimOffset_ = nullptr;
  PillPopUpButton* radiusShow_ = nullptr;
  PillPopUpButton* radiusPick_ = nullptr;
  Gtk::Label* arcCount_ = nullptr;
  Gtk::Button* straighten_ = nullptr;
  Gtk::Button* calibrate_ = nullptr;
  Gtk::Button* setScale_ = nullptr;
  Gtk::Label* author_ = nullptr;
  Gtk::Label* dates_ = nullptr;
  WrapLabel* replies_ = nullptr;
  Gtk::Entry* replyField_ = nullptr;
  Gtk::Button* replyButton_ = nullptr;
  Gtk::Entry* legendTitle_ = nullptr;
  PillPopUpButton* legendGroup_ = nullptr;
  PillPopUpButton* legendScope_ = nullptr;
  PillField* legendFont_ = nullptr;
  Gtk::CheckButton* legendLive_ = nullptr;
  Gtk::Button* legendRefresh_ = nullptr;
  std::vector<Gtk::CheckButton*> legendColumns_;
  PillPopUpButton* revision_ = nullptr;
  Gtk::Entry* revDescription_ = nullptr;
  PillPopUpButton* revShape_ = nullptr;
  Gtk::Label* cutoutCount_ = nullptr;
  Gtk::Button* cutoutAdd_ = nullptr;
  Gtk::Button* cutoutRemove_ = nullptr;
  Gtk::CheckButton* cutoutEdges_ = nullptr;
  Gtk::Label* position_ = nullptr;
  Gtk::Label* positionSize_ = nullptr;
  Gtk::Label* positionScaled_ = nullptr;
  Gtk::Entry* redaction_ = nullptr;
  ColourPill* redactionColour_ = nullptr;
  Gtk::Label* redactionNote_ = nullptr;
  Gtk::Box* linkPanel_ = nullptr;
  Gtk::Box* spacesPanel_ = nullptr;

  // The views of each row (the label first), the grid row of each, and the controls by name.
  std::map<std::string, std::vector<Gtk::Widget*>> rowsByKey_;
  std::map<std::string, int> gridRows_;
  std::vector<std::string> order_;
  std::map<std::string, Gtk::Widget*> controls_;

  std::vector<Json> selection_;
  bool updating_ = false;
  inspector::LockedTips lockedTips_;
  // Answers about the selection's geometry that belong to an older call are dropped.
  unsigned positionRequest_ = 0;
  NotificationCenter::Observation settingsObserver_;
  // Last, so that it ends first.
  Lifetime lifetime_;
};

}  // namespace quova
