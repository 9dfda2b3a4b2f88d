/*
 * Scrolls one named section of the Properties form into view for a capture, through a chain of
 * one-shot timers: start() reads the name, whenRead() polls for the model, and reveal() acts after
 * a pause. Each stage locks the document anew and ends quietly if it has gone.
 */
#include "app/devtools/PropertiesCapture.hpp"

#include <glib.h>
#include <glibmm/main.h>

#include <cstdio>
#include <string>

#include "app/document/Doc.hpp"
#include "app/inspector/InspectorController.hpp"
#include "core/inspector/InspectorSections.hpp"

namespace quova::PropertiesCapture {

namespace {

void reveal(std::weak_ptr<Doc> weak, const std::string& name) {
  auto doc = weak.lock();
  if (!doc) return;
  const inspector::Section* section = inspector::sectionNamed(name);
  if (!section) {
    std::fprintf(stderr, "[properties] no section %s\n", name.c_str());
    std::fflush(stderr);
    return;
  }
  doc->inspector().reveal(section->id);
}

// The form shows the document once its model is read: the wait begins then (at most 30 s later).
void whenRead(std::weak_ptr<Doc> weak, std::string name, int tries) {
  auto doc = weak.lock();
  if (!doc) return;
  // 300 tries of 100 ms make the 30 s; when they run out, the reveal is still scheduled.
  if (!doc->mirror().modelRev().has_value() && tries > 0) {
    Glib::signal_timeout().connect_once([weak, name, tries] { whenRead(weak, name, tries - 1); }, 100);
    return;
  }
  Glib::signal_timeout().connect_once([weak, name] { reveal(weak, name); }, 3400);
}

}  // namespace

void start(Doc& doc) {
  static bool started = false;
  const char* value = g_getenv("QUOVA_SCREENSHOT_PROPERTIES");
  if (!value || started) return;
  // Set only once the variable is found, and before the wait, so a second window cannot start
  // another.
  started = true;
  whenRead(doc.weak_from_this(), inspector::loweredName(value), 300);
}

}  // namespace quova::PropertiesCapture
