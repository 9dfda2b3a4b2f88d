#pragma once
// The status band's button that shows and hides the shortcut card over its document.
#include <memory>

namespace quova {

class Doc;
class FlatButton;

namespace ShortcutsBand {

inline constexpr const char* buttonName = "shortcuts-band-button";
FlatButton* makeBandButton(std::weak_ptr<Doc> doc);

}  // namespace ShortcutsBand
}  // namespace quova
