#pragma once
// Hands GLib's errors, criticals and warnings to this run's log ring (AppLog) for the bug report's
// diagnostics, then writes them as GLib would have. Installed once at start, before GTK starts.
#include <glib.h>

namespace quova::LogWriter {

void install();

// The writer itself (tests call it with fields of their own).
GLogWriterOutput write(GLogLevelFlags level, const GLogField* fields, gsize count, gpointer data);

}  // namespace quova::LogWriter
