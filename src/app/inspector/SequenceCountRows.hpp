#pragma once
// The rows of the Properties form for numbered sequences and Counts: the line spacing of text, the
// sequence of the selected boxes (numbered, prefix, suffix, format, next value, step with padding,
// Renumber) and the Count's symbol (shape, size, numbers) with its total and Select All. The inspector
// places `rows()` into its form, asks `keys` which of them to show and calls `show` to fill them.
//
// Main thread only. Owned by its inspector; it reaches the document only through its Host, whose
// functions hold the document weakly. The engine's answer about the next value holds this object's
// Lifetime, and an answer to an older request (`asked_`) is dropped.
#include <gtkmm.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/foundation/FormStyle.hpp"
#include "core/foundation/Json.hpp"
#include "core/foundation/Lifetime.hpp"

namespace quova {

class PillField;
class PillPopUpButton;

class SequenceCountRows {
 public:
  struct Host {
    // Runs a call of the engine.
    std::function<void(const std::string& js)> call;
    // Evaluates a script whose answer is text; none when there is none.
    std::function<void(const std::string& js, std::function<void(std::optional<std::string>)> done)> evaluateText;
    std::function<void(std::function<void(Json& record)>)> editSelection;
    std::function<void(const Json& change)> changeStyle;
    std::function<void()> beep;
  };
  struct Row {
    std::string key;
    std::string title;
    Gtk::Widget* view;
    FormWidth width;
  };

  SequenceCountRows();
  SequenceCountRows(const SequenceCountRows&) = delete;
  SequenceCountRows& operator=(const SequenceCountRows&) = delete;

  void setHost(Host host) { host_ = std::move(host); }
  const std::vector<Row>& rows() const { return rows_; }
  // The controls by name ("seqOn", "seqNext", "renumber", "countTotal", "selectAll" …).
  Gtk::Widget* control(const std::string& name) const;

  std::vector<std::string> keys(const std::vector<Json>& selection, const std::string& tool) const;
  void show(const std::vector<Json>& selection, const Json& style);
  // {"lineSpacing": the chosen spacing's title}, for developer runs.
  std::map<std::string, std::string> devValues() const;

  // The controls' actions, also reached by tests.
  void seqOnChanged();
  void formatChanged();
  void renumberChosen(int index);
  void lineSpacingChanged();
  void countShapeChanged();
  void countNumbersChanged();
  void selectAllAction();
  void commit(const std::string& name);

 private:
  void editSequence(const std::string& key, const Json& value);
  std::vector<std::string> ids() const;
  void askNext(const std::string& name);
  void watch(Gtk::Entry& field, const std::string& name);

  Host host_;
  std::vector<Json> selection_;
  bool updating_ = false;
  unsigned asked_ = 0;
  Gtk::CheckButton* seqOn_ = nullptr;
  Gtk::Entry* seqPrefix_ = nullptr;
  Gtk::Entry* seqSuffix_ = nullptr;
  PillField* seqNext_ = nullptr;
  PillField* seqStep_ = nullptr;
  PillField* seqPadding_ = nullptr;
  PillPopUpButton* seqFormat_ = nullptr;
  PillPopUpButton* renumber_ = nullptr;
  PillPopUpButton* lineSpacing_ = nullptr;
  PillPopUpButton* countShape_ = nullptr;
  PillField* countSize_ = nullptr;
  Gtk::CheckButton* countNumbers_ = nullptr;
  Gtk::Label* countTotal_ = nullptr;
  Gtk::Button* selectAll_ = nullptr;
  std::map<std::string, Gtk::Widget*> controls_;
  std::vector<Row> rows_;
  // Last, so that it ends first.
  Lifetime lifetime_;
};

}  // namespace quova
