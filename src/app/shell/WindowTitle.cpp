#include "app/shell/WindowTitle.hpp"

#include "app/foundation/Tooltip.hpp"
#include "core/shell/WindowTitleText.hpp"

namespace quova {

WindowTitle::WindowTitle(Gtk::Window& window) : window_(window) {
  // Without a compositor a window with a header bar draws its own frame as a solid border and padding
  // inside its size; the content keeps the window's whole size instead, as under the window manager's
  // frame.
  static const bool framed = [] {
    auto css = Gtk::CssProvider::create();
    css->load_from_data("window.solid-csd.quova-document { padding: 0; border-width: 0; box-shadow: none; }");
    Gtk::StyleContext::add_provider_for_display(Gdk::Display::get_default(), css, GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    return true;
  }();
  (void)framed;
  window_.add_css_class("quova-document");
  label_.set_single_line_mode(true);
  label_.set_ellipsize(Pango::EllipsizeMode::MIDDLE);
  label_.set_justify(Gtk::Justification::CENTER);
  label_.set_hexpand(false);
  // The label gives way to the window buttons rather than pushing them out.
  label_.set_width_chars(1);
  label_.set_max_width_chars(80);
  label_.add_css_class("title");
  header_.set_title_widget(label_);
  window_.set_titlebar(header_);
  window_.property_title().signal_changed().connect(sigc::mem_fun(*this, &WindowTitle::refresh));
  window_.property_is_active().signal_changed().connect(sigc::mem_fun(*this, &WindowTitle::refresh));
  refresh();
}

void WindowTitle::setRepresentedFile(std::optional<std::string> path) {
  file_ = std::move(path);
  refresh();
}

void WindowTitle::refresh() {
  label_.set_markup(WindowTitleText::markup(window_.get_title().raw(), window_.is_active()));
  if (auto tip = WindowTitleText::tooltip(file_)) setTooltipText(label_, *tip);
  else label_.set_has_tooltip(false);
}

}  // namespace quova
