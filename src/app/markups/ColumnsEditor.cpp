/*
 * Builds the column form and keeps it in step with editing_, the working copy in which the edits
 * are made. User edits reach changed(), which reads the whole form, applies it to the selected
 * column and refreshes that column's row. Adding or removing a column goes through reloadList()
 * and then load(), in that order, since the first restores the list's selection silently and the
 * second fills the form from it. Both raise loading_ while they write to widgets, so that the
 * signals they cause are not taken for edits. Formula checks are numbered, and an answer that is
 * no longer current is dropped.
 */
#include "app/markups/ColumnsEditor.hpp"

#include "app/foundation/Accessibility.hpp"
#include "app/foundation/AppCss.hpp"
#include "app/foundation/FormGrid.hpp"
#include "app/foundation/Tooltip.hpp"

namespace quova {

namespace {

// The drop-down is managed, so the container it is put in owns it. Positions follow `titles`, and
// load() and changed() use them directly as indexes.
Gtk::DropDown* dropDown(const std::vector<std::string>& titles) {
  std::vector<Glib::ustring> items(titles.begin(), titles.end());
  return Gtk::make_managed<Gtk::DropDown>(Gtk::StringList::create(items));
}

}  // namespace

// build() runs after the shared_ptr exists, because weak_from_this() gives an empty pointer inside
// the constructor and no handler could then reach the editor.
std::shared_ptr<ColumnsEditor> ColumnsEditor::create(std::vector<Json> defs, long long select, Check check) {
  std::shared_ptr<ColumnsEditor> editor(new ColumnsEditor(std::move(defs), select, std::move(check)));
  editor->build();
  return editor;
}

ColumnsEditor::ColumnsEditor(std::vector<Json> defs, long long select, Check check)
    : editing_(std::move(defs), select), checkEngine_(std::move(check)) {}

// Defined here, where FormGrid is a complete type; the header only declares it, and form_'s
// unique_ptr needs the full type to delete it.
ColumnsEditor::~ColumnsEditor() = default;

void ColumnsEditor::build() {
  // The handlers are stored in widgets that the editor itself owns. A shared pointer in them would
  // form a cycle and keep the editor alive for good.
  std::weak_ptr<ColumnsEditor> weak = weak_from_this();
  const FormStyle style = FormStyle::sheet();
  root_.set_size_request(580, 230);
  root_.set_spacing(static_cast<int>(style.pairGap));

  // The list of columns with +/− under it.
  auto* left = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 6);
  scroll_.set_size_request(180, 200);
  // With no horizontal scrolling, long column names are ellipsized by their labels instead of
  // widening the list.
  scroll_.set_policy(Gtk::PolicyType::NEVER, Gtk::PolicyType::AUTOMATIC);
  scroll_.set_has_frame(true);
  scroll_.set_child(list_);
  list_.set_selection_mode(Gtk::SelectionMode::SINGLE);
  axLabel(list_, "Columns");
  list_.signal_row_selected().connect([weak](Gtk::ListBoxRow* row) {
    auto self = weak.lock();
    if (!self || self->loading_) return;
    // GTK reports a null row when the selection is cleared. That becomes nullopt, and load() then
    // disables the form.
    self->editing_.select(row ? std::optional<std::size_t>(static_cast<std::size_t>(row->get_index())) : std::nullopt);
    self->load();
  });
  left->append(scroll_);
  auto* buttons = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 0);
  buttons->add_css_class("linked");
  buttons->set_size_request(64, 24);
  setTooltipText(add_, "Add a column");
  setTooltipText(remove_, "Remove the selected column and its values");
  axLabel(add_, "Add a column");
  axLabel(remove_, "Remove the selected column");
  buttons->append(add_);
  buttons->append(remove_);
  buttons->set_halign(Gtk::Align::START);
  left->append(*buttons);
  add_.signal_clicked().connect([weak] {
    auto self = weak.lock();
    if (!self) return;
    self->editing_.add();
    self->reloadList();
    self->load();
    // Focus and a full selection let the user type straight over the new column's initial name.
    self->name_.grab_focus();
    self->name_.select_region(0, -1);
  });
  remove_.signal_clicked().connect([weak] {
    auto self = weak.lock();
    if (!self || !self->editing_.selected()) return;
    self->editing_.removeSelected();
    self->reloadList();
    self->load();
  });
  root_.append(*left);

  // The form.
  std::vector<std::string> typeTitles;
  // The items keep the order of types(), because Form::type is the position in this list. Decimals
  // work the same way with decimalsItems().
  for (const auto& t : ColumnsEditing::types()) typeTitles.push_back(t.title);
  type_ = dropDown(typeTitles);
  decimals_ = dropDown(ColumnsEditing::decimalsItems());
  for (const auto& u : ColumnsEditing::units()) unit_.append(u);
  name_.set_placeholder_text("Column name");
  options_.set_placeholder_text("Tile, Carpet, Vinyl");
  setTooltipText(options_, "The choices, separated by commas");
  formula_.set_placeholder_text("area * [Unit Cost]");
  setTooltipText(formula_, 
      "length, area, volume, count; other columns as [Name]; + \u2212 * / ( ); round(x, n), if(cond, a, b), "
      "comparisons");
  setTooltipText(unit_, "Shown with the value: a currency sign before it ($1,250.00), anything else after it (12 LF)");
  axLabel(name_, "Column name");
  axLabel(*type_, "Column type");
  axLabel(options_, "Choices");
  axLabel(formula_, "Formula");
  axLabel(insert_, "Insert into the formula");
  axLabel(unit_, "Unit");
  axLabel(*decimals_, "Decimals");
  insert_.set_label("Insert");
  insert_.set_size_request(76, -1);
  check_.set_xalign(0);
  check_.set_ellipsize(Pango::EllipsizeMode::END);
  AppCss::addFont(check_, style.fontSize - 2);
  AppCss::addColour(check_, Theme::Token::textMuted);

  actions_ = Gio::SimpleActionGroup::create();
  // All entries of the Insert menu share this one action and differ only in their string target,
  // the token to insert.
  actions_->add_action_with_parameter("insert", Glib::VARIANT_TYPE_STRING, [weak](const Glib::VariantBase& v) {
    if (auto self = weak.lock())
      self->insert(Glib::VariantBase::cast_dynamic<Glib::Variant<Glib::ustring>>(v).get());
  });
  // The group sits on the root, so the Insert button below it finds the action as
  // "columns.insert".
  root_.insert_action_group("columns", actions_);

  form_ = std::make_unique<FormGrid>(style, 2);
  // Remembers the cells of a row under its key, so that showRows() can hide the label and the
  // control together.
  auto note = [&](const std::string& key, std::pair<Gtk::Label*, FormGrid::Row*> r) {
    rows_.emplace_back(key, r.second->cells());
  };
  note("name", form_->row("Name:", name_, FormWidth::wide()));
  note("type", form_->row("Type:", *type_, FormWidth::natural()));
  note("options", form_->row("Choices:", options_, FormWidth::wide()));
  auto* line = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, static_cast<int>(style.subGap));
  // Field, gap and button together come to style.wide, in line with the wide rows. The 76 is the
  // width requested for the Insert button above and must change with it.
  formula_.set_size_request(static_cast<int>(style.wide - 76 - style.subGap), -1);
  line->append(formula_);
  line->append(insert_);
  note("formula", form_->row("Formula:", *line, FormWidth::natural()));
  note("check", form_->row("", check_, FormWidth::wide()));
  note("unit", form_->row("Unit:", unit_, FormWidth::number()));
  note("decimals", form_->row("Decimals:", *decimals_, FormWidth::natural()));
  auto& grid = form_->sized();
  grid.set_valign(Gtk::Align::START);
  root_.append(grid);

  auto edited = [weak] {
    if (auto self = weak.lock()) self->changed();
  };
  name_.signal_changed().connect(edited);
  options_.signal_changed().connect(edited);
  formula_.signal_changed().connect(edited);
  unit_.signal_changed().connect(edited);
  type_->property_selected().signal_changed().connect(edited);
  decimals_->property_selected().signal_changed().connect(edited);

  reloadList();
  load();
}

void ColumnsEditor::reloadList() {
  // Removing and selecting rows emits row-selected; the flag keeps that handler from changing
  // editing_'s selection halfway through. Row 0 is removed until none is left, since the later
  // rows move up each time.
  loading_ = true;
  while (auto* row = list_.get_row_at_index(0)) list_.remove(*row);
  for (std::size_t i = 0; i < editing_.defs().size(); ++i) {
    auto [name, type] = editing_.rowText(i);
    auto* label = Gtk::make_managed<Gtk::Label>();
    label->set_xalign(0);
    label->set_ellipsize(Pango::EllipsizeMode::END);
    // Names are typed by the user and have to be escaped: "Tile & Grout" becomes "Tile &amp;
    // Grout", where a bare & would make the markup invalid.
    label->set_markup(Glib::Markup::escape_text(name) + "  <span size=\"smaller\" alpha=\"60%\">" +
                      Glib::Markup::escape_text(type) + "</span>");
    label->set_margin_start(6);
    label->set_margin_top(3);
    label->set_margin_bottom(3);
    list_.append(*label);
  }
  // The handler is muted here, so the form does not follow this selection; callers run load()
  // next.
  if (auto sel = editing_.selected()) list_.select_row(*list_.get_row_at_index(static_cast<int>(*sel)));
  loading_ = false;
}

void ColumnsEditor::showRows() {
  for (auto& [key, cells] : rows_)
    for (auto* cell : cells) cell->set_visible(editing_.shows(key));
}

// Fills the form from the selected column. Without loading_, setting the name would already call
// changed(), which would write the previous column's type, choices and formula into this one.
void ColumnsEditor::load() {
  loading_ = true;
  const auto f = editing_.form();
  const bool on = editing_.selected().has_value();
  for (Gtk::Widget* w : std::initializer_list<Gtk::Widget*>{&name_, type_, &options_, &formula_, &insert_, &unit_, decimals_})
    w->set_sensitive(on);
  name_.set_text(f.name);
  type_->set_selected(static_cast<guint>(f.type));
  options_.set_text(f.options);
  formula_.set_text(f.formula);
  // The unit is set through the combo's entry, so it need not be one of the listed units.
  if (auto* entry = unit_.get_entry()) entry->set_text(f.unit);
  decimals_->set_selected(static_cast<guint>(f.decimals));
  showRows();
  rebuildInsert();
  // Called directly, because changed(), which otherwise starts the check, returns at once while
  // loading_ is set.
  checkFormula();
  loading_ = false;
}

void ColumnsEditor::rebuildInsert() {
  auto menu = Gio::Menu::create();
  auto section = Gio::Menu::create();
  // A pair with empty title and token is a separator: it closes the current section and opens the
  // next. Items A, B, separator, C give the sections A B and C, the last one appended after the
  // loop.
  for (const auto& [title, token] : editing_.insertItems()) {
    if (title.empty() && token.empty()) {
      menu->append_section(section);
      section = Gio::Menu::create();
      continue;
    }
    auto item = Gio::MenuItem::create(title, "");
    // The token travels as a variant target, so its brackets, spaces or operators are never parsed
    // as part of an action name.
    item->set_action_and_target("columns.insert", Glib::Variant<Glib::ustring>::create(token));
    section->append_item(item);
  }
  menu->append_section(section);
  insert_.set_menu_model(menu);
}

void ColumnsEditor::changed() {
  if (loading_ || !editing_.selected()) return;
  ColumnsEditing::Form f;
  f.name = name_.get_text();
  // GTK returns GTK_INVALID_LIST_POSITION when nothing is selected; the first entry, 0, stands in
  // for it.
  f.type = type_->get_selected() == GTK_INVALID_LIST_POSITION ? 0 : type_->get_selected();
  f.options = options_.get_text();
  f.formula = formula_.get_text();
  f.unit = unit_.get_entry() ? std::string(unit_.get_entry()->get_text()) : std::string();
  f.decimals = decimals_->get_selected() == GTK_INVALID_LIST_POSITION ? 0 : decimals_->get_selected();
  const bool typeChanged = editing_.apply(f);
  // The row's text follows the edit.
  if (auto* row = list_.get_row_at_index(static_cast<int>(*editing_.selected())))
    if (auto* label = dynamic_cast<Gtk::Label*>(row->get_child())) {
      auto [name, type] = editing_.rowText(*editing_.selected());
      label->set_markup(Glib::Markup::escape_text(name) + "  <span size=\"smaller\" alpha=\"60%\">" +
                        Glib::Markup::escape_text(type) + "</span>");
    }
  // A new type changes which rows are shown, so the form is loaded again. For other edits only the
  // check runs, as setting the texts again would disturb the cursor in the field being typed in.
  if (typeChanged) load();
  else checkFormula();
}

void ColumnsEditor::insert(const std::string& token) {
  if (token.empty()) return;
  formula_.set_text(ColumnsEditing::inserted(formula_.get_text(), token));
  changed();
  // Focusing an entry selects its text by default. Moving the cursor to the end afterwards drops
  // that selection, so the next key does not replace the formula.
  formula_.grab_focus();
  formula_.set_position(-1);
}

void ColumnsEditor::checkFormula() {
  auto setCheck = [this](const std::string& text, bool error) {
    check_.set_text(text);
    if (error) check_.add_css_class("error");
    else check_.remove_css_class("error");
  };
  if (!editing_.selected() || editing_.selectedType() != "formula") {
    setCheck("", false);
    return;
  }
  // The number is taken before the empty test, so clearing the field also outdates a check still
  // under way and its late answer cannot replace the hint.
  const auto generation = editing_.nextCheck();
  const std::string formula = formula_.get_text();
  if (ColumnsEditing::trimmed(formula).empty()) {
    setCheck("Type a formula, e.g. area * [Unit Cost]", false);
    return;
  }
  if (!checkEngine_) return;
  Json cols = editing_.defs();
  const std::string key = json::str(editing_.defs()[*editing_.selected()], "key").value_or("");
  checkEngine_(formula, cols, key,
               [weak = weak_from_this(), generation](std::optional<Json> value, std::optional<std::string> error) {
                 auto self = weak.lock();
                 // The answer may come after the editor is gone or after a newer check has begun.
                 // If "area" and then "area * 2" are checked, a late answer for "area" is ignored.
                 if (!self || !self->editing_.currentCheck(generation)) return;
                 // A string value counts as an error message, just as the error text does. A
                 // number without an error leaves the message empty, and the formula is reported
                 // as readable.
                 std::string message = value && value->is_string() ? value->get<std::string>() : error.value_or("");
                 if (message.empty()) {
                   self->check_.set_text("\u2713 The formula reads");
                   self->check_.remove_css_class("error");
                 } else {
                   self->check_.set_text("#ERR: " + message);
                   self->check_.add_css_class("error");
                 }
               });
}

}  // namespace quova
