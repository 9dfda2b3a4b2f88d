#pragma once
// Text in the theme's styles. Text is always set as plain text, never read as markup, because much of
// it comes from documents and the engine.
#include <gtkmm.h>

#include <string_view>

#include "core/foundation/Theme.hpp"

namespace quova::ThemeText {

// The caption style: the text in upper case, 10 px semibold, kerned by 1.2 px, in `colour`.
Glib::ustring captionText(std::string_view text);
Pango::AttrList captionAttributes(const Colour& colour);
// Sets a label to a caption (plain text plus the caption's attributes).
void setCaption(Gtk::Label& label, std::string_view text, Theme::Token colour = Theme::Token::textFaint);

}  // namespace quova::ThemeText
