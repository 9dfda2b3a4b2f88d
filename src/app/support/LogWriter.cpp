/*
 * Sits in GLib's structured logging path: `write` picks out the serious records, copies their
 * domain and text into AppLog, and passes every record on to the default writer unchanged.
 */
#include "app/support/LogWriter.hpp"

#include <string>

#include "core/support/AppLog.hpp"

namespace quova::LogWriter {

namespace {

const char* logWriterLevel(GLogLevelFlags level) {
  // Tested from the most severe down, so a record with several bits set gets the gravest name.
  // Null means the record isn't kept.
  if (level & G_LOG_LEVEL_ERROR) return "error";
  if (level & G_LOG_LEVEL_CRITICAL) return "critical";
  if (level & G_LOG_LEVEL_WARNING) return "warning";
  return nullptr;
}

}  // namespace

GLogWriterOutput write(GLogLevelFlags level, const GLogField* fields, gsize count, gpointer data) {
  if (const char* name = logWriterLevel(level)) {
    std::string domain = "glib", message;
    for (gsize i = 0; i < count; ++i) {
      const auto& f = fields[i];
      if (!f.value) continue;
      // A negative length marks a nul-terminated string; otherwise exactly that many bytes are
      // read, as no terminator is promised.
      std::string value = f.length < 0 ? std::string(static_cast<const char*>(f.value))
                                       : std::string(static_cast<const char*>(f.value), static_cast<size_t>(f.length));
      if (g_strcmp0(f.key, "GLIB_DOMAIN") == 0) domain = value;
      else if (g_strcmp0(f.key, "MESSAGE") == 0) message = value;
    }
    AppLog::record({AppLog::Clock::now(), name, domain, message});
  }
  return g_log_writer_default(level, fields, count, data);
}

void install() { g_log_set_writer_func(&LogWriter::write, nullptr, nullptr); }

}  // namespace quova::LogWriter
