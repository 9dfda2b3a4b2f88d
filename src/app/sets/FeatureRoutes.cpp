/*
 * Builds the one shared table of routes on the first call to shared(). The constructor fills just
 * the two system services, beep and openURI; the other entries start empty until something assigns
 * them.
 */
#include "app/sets/FeatureRoutes.hpp"

#include <gio/gio.h>

#include <cstdio>

#include "app/document/Doc.hpp"

namespace quova {

FeatureRoutes::FeatureRoutes() {
  beep = [](Doc& doc) {
    if (auto display = doc.window().get_display()) display->beep();
  };
  openURI = [](const std::string& uri) {
    GError* error = nullptr;
    bool ok = g_app_info_launch_default_for_uri(uri.c_str(), nullptr, &error);
    if (error) {
      std::fprintf(stderr, "[page] could not open %s: %s\n", uri.c_str(), error->message);
      g_error_free(error);
    }
    return ok;
  };
}

FeatureRoutes& FeatureRoutes::shared() {
  static FeatureRoutes routes;
  return routes;
}

}  // namespace quova
