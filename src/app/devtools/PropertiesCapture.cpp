#include "app/devtools/PropertiesCapture.hpp"

#include <glib.h>
#include <glibmm/main.h>

#include <cstdio>
#include <string>

#include "app/document/Doc.hpp"
#include "app/inspector/InspectorController.hpp"
#include "core/inspector/InspectorSections.hpp"

namespace quova::PropertiesCapture {

void start(Doc& doc) {
  static bool started = false;
  const char* value = g_getenv("QUOVA_SCREENSHOT_PROPERTIES");
  if (!value || started) return;
  started = true;
  const std::string name = inspector::loweredName(value);
  Glib::signal_timeout().connect_once(
      [weak = doc.weak_from_this(), name] {
        auto doc = weak.lock();
        if (!doc) return;
        const inspector::Section* section = inspector::sectionNamed(name);
        if (!section) {
          std::fprintf(stderr, "[properties] no section %s\n", name.c_str());
          std::fflush(stderr);
          return;
        }
        doc->inspector().reveal(section->id);
      },
      3400);
}

}  // namespace quova::PropertiesCapture
