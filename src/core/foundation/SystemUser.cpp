/*
 * Reads the user's name from the password database and derives a language tag from the POSIX
 * locale variables.
 */
#include "core/foundation/SystemUser.hpp"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace quova::SystemUser {

std::string fullName() {
  const passwd* pw = getpwuid(getuid());
  if (!pw) return "";
  std::string gecos = pw->pw_gecos ? pw->pw_gecos : "";
  // Without a comma, find gives npos and substr keeps the whole field.
  std::string name = gecos.substr(0, gecos.find(','));
  if (!name.empty()) return name;
  return pw->pw_name ? pw->pw_name : "";
}

std::optional<std::string> languageTag(std::string_view locale) {
  locale = locale.substr(0, locale.find('@'));
  locale = locale.substr(0, locale.find('.'));
  if (locale.empty() || locale == "C" || locale == "POSIX") return std::nullopt;
  std::string tag(locale);
  for (char& c : tag)
    if (c == '_') c = '-';
  return tag;
}

std::vector<std::string> preferredLanguages() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    if (!value || !*value) continue;
    if (auto tag = languageTag(value)) return {*tag};
    // The first variable that is set and not empty decides: LC_ALL=C gives no languages even when
    // LANG names one.
    return {};
  }
  return {};
}

}  // namespace quova::SystemUser
