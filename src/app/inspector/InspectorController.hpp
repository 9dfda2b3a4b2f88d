#pragma once
// The Properties pane of one document window: one form of labelled rows, built once, that shows the
// selected markups or, with nothing selected, the current tool's style. show() decides which rows are
// visible (InspectorPlan), fills every control (InspectorValues) and applies the firm standard's locks;
// the form is never rebuilt afterwards.
//
// Main thread only. Owned by its window's document controller; it reaches the document only through its
// Host, whose functions hold the document weakly. The form is made late: once the pane is on screen, on
// idle turns after the frames that first show it (the pane keeps its size meanwhile, showing only its
// background), or at once by anything that reads the form first; show() before then keeps what to show.
// Work that comes back later (the engine's answer about the selection's geometry, the developers'
// scroll) holds the controller's Lifetime and does nothing once the controller has gone; the settings
// observer is removed with the controller.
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
class PositionPanel;
class RedactionPanel;
class SectionHeaderView;
class SequenceCountRows;
class HistoryPanel;
class SlopeSegmentsTable;
class WrapLabel;

class InspectorController {
 public:
  // What the form asks of its document. Every function may be empty.
  struct Host {
    // Changes the selected markups' records (one edit of all of them).
    std::function<void(std::function<void(Json& record)>)> editSelection;
    std::function<void()> setScale;
    std::function<void()> calibrate;
    std::function<void()> cutOut;
    // A style change for the selection, or with nothing selected for the current tool.
    std::function<void(const Json& change)> changeStyle;
    // The default depth of new volume measurements, in every open document.
    std::function<void(double depth, const std::string& unit)> setDefaultDepth;
    // Changes the selected revision tags' revision: {"number"}, {"shape"} or {"description"}.
    std::function<void(const Json& change)> setTagRevision;
    // Asks for a new revision and tags the selected markups with it.
    std::function<void()> newRevision;
    // Reads the document's revision schedule object, for the revision pop-up.
    std::function<void(std::function<void(Json schedule)> done)> loadRevisions;
    // Fills the stamp's fields in again.
    std::function<void()> restamp;
    std::function<void(const std::string& id)> refreshLegend;
    // The system beep.
    std::function<void()> beep;
    // A call of the engine, and a script whose answer is text (none when there is none).
    std::function<void(const std::string& js)> call;
    std::function<void(const std::string& js, std::function<void(std::optional<std::string>)> done)> evaluateText;
    // Asks the engine for a markup's history events; false when the document is not ready. `done` gets
    // the answer's JSON text, or none.
    std::function<bool(const std::string& id, std::function<void(std::optional<std::string>)> done)> historyEvents;
    // The link selected in the drawing, and the link rows that show it in `holder`.
    std::function<std::optional<Json>()> selectedLink;
    std::function<void(Gtk::Box& holder, const Json& link)> showLink;
    // The current sheet's spaces, and the panel that lists them in `holder`.
    std::function<std::vector<Json>()> spaces;
    std::function<void(Gtk::Box& holder)> showSpaces;
  };

  InspectorController();
  ~InspectorController();
  InspectorController(const InspectorController&) = delete;
  InspectorController& operator=(const InspectorController&) = delete;

  Gtk::Widget& view();
  // The redaction mark's rows.
  RedactionPanel& redaction() {
    need();
    return *redaction_;
  }
  // What lies over the pane's content (the form field panel); its child is the pane's scroll view.
  Gtk::Overlay& overlay() { return *overlay_; }
  // The pane's background: its fill and whether it is translucent.
  PaneView& pane() { return *view_; }
  void setHost(Host host);
  // Makes the form now if it isn't made yet, and shows in it what was last asked for.
  void ensureBuilt();
  // One step of making the form (its controls, then its rows): true once it is made.
  bool buildStep();
  bool built() const { return built_; }

  // Whether revealing a section writes its "[properties] section" line (a screenshot run).
  bool logSections = false;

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
  SlopeSegmentsTable& slopeTable() {
    need();
    return *slopeTable_;
  }
  SequenceCountRows& seqRows() {
    need();
    return *seqRows_;
  }
  HistoryPanel& historyPanel() {
    need();
    return *historyPanel_;
  }
  // Scrolls the form so that the history panel is in view.
  void scrollToHistory();
  PositionPanel& positionPanel() {
    need();
    return *position_;
  }
  // The header of a section, by id; none for a section the form has no rows of.
  SectionHeaderView* header(const std::string& id) const;
  // Scrolls the form so that the section is in view (its header 4 points below the top).
  void reveal(const std::string& id);
  // The texts of the shown rows' controls by row key, with the line spacing, for developer runs.
  Json devTextValues() const;
  bool gridShown() const;

  // "pane W: Label=w[/ro] …" for the visible rows of the grid.
  std::string qaRowWidths() const;

  // The custom-column rows shown now: (key, control), in definition order.
  std::vector<std::pair<std::string, Gtk::Widget*>> columnControls() const;
  // The number of views inside the form's grid, however deep.
  int gridViewCount() const;

 private:
  void makeControls();
  void build();
  // Every reader of the form makes it first.
  void need() const;
  void wireHost();
  void addRow(const std::string& key, const std::string& label, Gtk::Widget& control, FormWidth width, bool tall = false);
  void fill(const inspector::ShowPlan& plan, const inspector::ShowInput& input);
  void applyLocks(const inspector::ShowInput& input);
  void installSections();
  void applyPitch();
  void follow(const std::vector<Json>& selection);
  void logSection(const std::string& id) const;
  void statusChosen(int index);

  // How edits leave the form (the style route and the markup route), and their guards.
  void connectEdits();
  void changeStyle(const Json& change);
  void editSelection(std::function<void(Json& record)> body);
  void field(const std::string& key, const Json& value);
  // A text control's editing ends (Return, Tab, or the focus going elsewhere): commits it, or after
  // Escape restores the form. Commits only a text that differs from the one shown or last committed.
  void watchEditing(Gtk::Widget& control, const std::string& name);
  void endEditing(const std::string& name);
  void cancelEditing(const std::string& name);
  std::string editedText(const std::string& name) const;
  // The text field the user is typing into: it has the keyboard and no longer shows what the form put
  // in it. Its text is kept when the same markups' values arrive again while the user types.
  struct Typing {
    std::string name, text;
    int position = 0;
  };
  std::optional<Typing> typingFor(const std::vector<Json>& next) const;
  void putText(const Typing& typing);
  void commitText(const std::string& name, const std::string& text);
  void commitComments();
  void setSpace(const std::string& text);
  void addReply();
  void depthChanged();
  void slopeChanged();
  void slopeSegmentsChanged(const std::vector<std::string>& texts);
  void revisionChosen(int index);
  // The revision pop-up: the schedule's entries, the tag's number when the schedule lacks it, a
  // separator and "New Revision…".
  void fillRevisions(const Json& schedule, const std::string& number);
  void stampField(const Json& fields);
  void legend(const std::string& key, const Json& value);
  void legendColumnsChanged();
  void beep();
  void rememberShownTexts();
  void offerSubjects(const std::vector<std::string>& values);
  // The custom-column rows, made again for every selection.
  void showColumns(const std::vector<Json>& selection);
  void addColumnRows(const std::vector<Json>& selection);
  void setColumn(const std::string& key, const std::string& value);
  void commitColumn(const std::string& key, Gtk::Editable& field);

  Host host_;
  std::unique_ptr<PaneView> view_;
  CaptionField* caption_ = nullptr;
  Gtk::Label* title_ = nullptr;
  Gtk::Label* subtitle_ = nullptr;
  std::unique_ptr<FormGrid> form_;
  Gtk::ScrolledWindow* scrollView_ = nullptr;
  Gtk::Overlay* overlay_ = nullptr;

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
  std::unique_ptr<SlopeSegmentsTable> slopeTable_;
  std::unique_ptr<SequenceCountRows> seqRows_;
  std::unique_ptr<HistoryPanel> historyPanel_;
  // The sections: each one's header and its rows, and the section the selection last pointed to.
  std::map<std::string, SectionHeaderView*> headers_;
  std::map<std::string, std::set<std::string>> members_;
  std::optional<std::string> lastFocus_;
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
  std::unique_ptr<PositionPanel> position_;
  std::unique_ptr<RedactionPanel> redaction_;
  Gtk::Box* linkPanel_ = nullptr;
  Gtk::Box* spacesPanel_ = nullptr;

  // The views of each row (the label first), the grid row of each, and the controls by name.
  std::map<std::string, std::vector<Gtk::Widget*>> rowsByKey_;
  std::map<std::string, int> gridRows_;
  std::vector<std::string> order_;
  std::map<std::string, Gtk::Widget*> controls_;

  std::vector<Json> selection_;
  bool controlsMade_ = false, built_ = false;
  bool updating_ = false;
  // Set by Escape; the end of editing that follows restores the form instead of committing.
  bool cancellingEdit_ = false;
  struct Shown {
    std::vector<Json> selection;
    std::string tool;
    Json toolStyle;
    std::string pageScale;
  };
  std::optional<Shown> lastShown_;
  // The text controls that commit at the end of editing, by name, and the text each showed or last sent.
  std::map<std::string, Gtk::Widget*> textControls_;
  std::map<std::string, std::string> shownTexts_;
  // The custom columns' rows live in a form of their own inside the grid, made again on every showing.
  Gtk::Box* columnsHolder_ = nullptr;
  std::unique_ptr<FormGrid> columnForm_;
  std::vector<std::pair<std::string, Gtk::Widget*>> columnControls_;
  bool qaGridProbing_ = false;
  // The firm standard's subjects offered while typing a subject.
  Glib::RefPtr<Gtk::EntryCompletion> subjectCompletion_;
  Glib::RefPtr<Gtk::ListStore> subjectValues_;
  std::vector<std::string> subjectList_;
  // The revision behind each item of the revision pop-up ("" for the separator, "+new" for the last).
  std::vector<std::string> revisionNumbers_;
  inspector::LockedTips lockedTips_;
  NotificationCenter::Observation settingsObserver_;
  // Last, so that it ends first.
  Lifetime lifetime_;
};

}  // namespace quova
