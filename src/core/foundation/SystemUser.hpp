#pragma once
// What the system says about the user: the full name and the preferred languages.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quova::SystemUser {

// The full name from the user database (the first field of the comment), else the login name, else "".
std::string fullName();

// The language tag of a POSIX locale name: "en_GB.UTF-8" gives "en-GB", "de_DE@euro" gives "de-DE";
// "C", "POSIX" and "" give none.
std::optional<std::string> languageTag(std::string_view posixLocale);

// The preferred languages, from the locale of messages (LC_ALL, else LC_MESSAGES, else LANG); empty for
// the C locale.
std::vector<std::string> preferredLanguages();

}  // namespace quova::SystemUser
