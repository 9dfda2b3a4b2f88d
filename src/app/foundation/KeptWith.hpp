#pragma once
// A shared value kept with a GObject for as long as the object lives, under a key of the caller's: a table
// cell's state with its list item, a form's layout with the view it made.
#include <glibmm/object.h>

#include <memory>

namespace quova {

template <class T>
void keepWith(Glib::Object& object, const char* key, std::shared_ptr<T> value) {
  object.set_data(key, new std::shared_ptr<T>(std::move(value)),
                  [](void* data) { delete static_cast<std::shared_ptr<T>*>(data); });
}

// What `keepWith` keeps under `key`; none when nothing is.
template <class T>
std::shared_ptr<T> keptWith(Glib::Object& object, const char* key) {
  auto* held = static_cast<std::shared_ptr<T>*>(object.get_data(key));
  return held ? *held : nullptr;
}

}  // namespace quova
