/*
 * Lays a markup's fields out in a two-column form, shows it in an alert and reads the typed text
 * back. The constructor fills the grid from its own copy of the form and then builds the alert
 * around it; begin() shows the alert and sets the focus. When the alert ends, its handler gathers
 * the fields through typed() and passes them to `onEnd`. A locked form takes the same path, but
 * its fields cannot be edited and it ends without a result.
 */
#include "app/markups/MarkupEditSheet.hpp"

#include "app/foundation/Accessibility.hpp"
#include "app/foundation/AppCss.hpp"
#include "app/foundation/FormGrid.hpp"
#include "app/foundation/Tooltip.hpp"
#include "app/markups/ListAlert.hpp"

namespace quova {

MarkupEditSheet::MarkupEditSheet(Gtk::Window* parent, MarkupEditForm::Form form) : form_(std::move(form)) {
  const FormStyle style = FormStyle::sheet();
  const bool editable = !form_.locked;
  grid_ = std::make_unique<FormGrid>(style, 2);
  FormGrid* grid = grid_.get();

  subject_ = Gtk::make_managed<Gtk::Entry>();
  subject_->set_text(form_.subject);
  subject_->set_editable(editable);
  grid->row("Subject:", *subject_, FormWidth::wide());

  // The comments: a bordered, wrapping field two lines of controls tall, as wide as the subject.
  comments_ = Gtk::make_managed<Gtk::TextView>();
  comments_->get_buffer()->set_text(form_.comments);
  comments_->set_wrap_mode(Gtk::WrapMode::WORD_CHAR);
  comments_->set_left_margin(4);
  comments_->set_right_margin(4);
  comments_->set_top_margin(4);
  comments_->set_bottom_margin(4);
  comments_->set_editable(editable);
  comments_->set_cursor_visible(editable);
  // Tab moves on to the next field instead of being typed into the comments.
  comments_->set_accepts_tab(false);
  AppCss::addFont(*comments_, style.fontSize);
  auto* commentsBox = Gtk::make_managed<Gtk::ScrolledWindow>();
  commentsBox->set_child(*comments_);
  commentsBox->set_policy(Gtk::PolicyType::NEVER, Gtk::PolicyType::AUTOMATIC);
  commentsBox->set_has_frame(true);
  commentsBox->set_halign(Gtk::Align::START);
  commentsBox->set_size_request(static_cast<int>(style.wide), static_cast<int>(2 * style.fieldHeight));
  grid->tallRow("Comments:", *commentsBox, 16);
  axLabel(*comments_, "Comments");

  for (const auto& column : form_.columns) {
    Gtk::Widget* field = nullptr;
    if (column.formula) {
      // Computed by the engine from the markup: shown, never typed into.
      auto* label = Gtk::make_managed<Gtk::Label>(column.text);
      label->set_xalign(0);
      label->set_selectable(true);
      label->set_ellipsize(Pango::EllipsizeMode::END);
      setTooltipText(*label, "Worked out by the column's formula");
      field = label;
    } else {
      auto* entry = Gtk::make_managed<Gtk::Entry>();
      entry->set_text(column.text);
      entry->set_editable(editable);
      entry->set_activates_default(true);
      field = entry;
    }
    grid->row(column.label, *field, FormWidth::wide());
    // Both kinds of field are kept by column key, entries and formula labels alike, so
    // columnField() finds either.
    columns_[column.key] = field;
  }
  subject_->set_activates_default(true);

  alert_ = std::make_unique<ListAlert>(parent, form_.message, form_.locked ? lockedNote : "", &grid->sized(),
                                       std::vector<std::string>{"Save", "Cancel"}, 1);
  if (form_.locked) {
    alert_->button(0).set_sensitive(false);
    setTooltipText(alert_->button(0), "The markup is locked");
  }
  alert_->onEnd = [this](int response) {
    std::optional<MarkupEditForm::Typed> result;
    // The lock is tested again here: a locked form gives no result, whatever response arrives.
    if (response == ListAlert::first && !form_.locked) result = typed();
    // `onEnd` is moved into a local first, so it runs at most once.
    if (auto done = std::move(onEnd)) done(std::move(result));
  };
}

MarkupEditSheet::~MarkupEditSheet() = default;

void MarkupEditSheet::begin() {
  alert_->begin();
  // On a locked markup the keyboard starts on Cancel, the button that can still be pressed.
  if (form_.locked) alert_->button(1).grab_focus();
  else subject_->grab_focus();
}

Gtk::Widget* MarkupEditSheet::columnField(const std::string& key) const {
  auto found = columns_.find(key);
  return found != columns_.end() ? found->second : nullptr;
}

// Only entries are read, so a formula column never appears among the typed values.
MarkupEditForm::Typed MarkupEditSheet::typed() const {
  MarkupEditForm::Typed out;
  out.subject = subject_->get_text();
  out.comments = comments_->get_buffer()->get_text();
  for (const auto& [key, field] : columns_)
    if (auto* entry = dynamic_cast<Gtk::Entry*>(field)) out.columns[key] = entry->get_text();
  return out;
}

}  // namespace quova
