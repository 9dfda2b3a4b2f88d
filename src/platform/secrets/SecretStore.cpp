/*
 * Reads and writes keyring items through libsecret's blocking password calls, finding each by one
 * shared schema and its service and account attributes. The views are copied into strings first,
 * because libsecret takes null-terminated text. A lookup has two routes, chosen by mayUnlock_: the
 * plain call, or a search that doesn't ask for unlocking. Both keep "nothing stored" (an empty
 * optional) apart from "could not be asked" (an error text), and callers may act on that
 * difference.
 */
#include "platform/secrets/SecretStore.hpp"

#include <libsecret/secret.h>

#include "platform/glib/GLibPtr.hpp"

namespace quova {

namespace {

// With SECRET_SCHEMA_NONE the schema's name is matched as well as the attributes, so changing the
// name would hide the items already stored. The entry with the null name ends the attribute list.
const SecretSchema* secretSchema() {
  static const SecretSchema schema = {
      "com.brenmoor.Quova.Secret",
      SECRET_SCHEMA_NONE,
      {{"service", SECRET_SCHEMA_ATTRIBUTE_STRING}, {"account", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
      0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
  return &schema;
}

std::string reasonOf(const GErrorPtr& error, const char* fallback) {
  return error && error->message ? error->message : fallback;
}

}  // namespace

std::expected<void, std::string> SecretServiceStore::store(std::string_view service, std::string_view account,
                                                           std::string_view secret) {
  return storeLabelled(service, account, secret, "Quova PDF: " + std::string(account));
}

// The secret is passed as a C string and would end at its first zero byte, so binary data has to
// be encoded as text first, as KeyringSignatureKeys does with Base64. The label plays no part in
// finding the item again.
std::expected<void, std::string> SecretServiceStore::storeLabelled(std::string_view service, std::string_view account,
                                                                   std::string_view secret, std::string_view labelText) {
  const std::string serviceText(service), accountText(account), secretText(secret), label(labelText);
  GErrorPtr error;
  const gboolean stored = secret_password_store_sync(secretSchema(), SECRET_COLLECTION_DEFAULT, label.c_str(),
                                                     secretText.c_str(), nullptr, outParam(error), "service",
                                                     serviceText.c_str(), "account", accountText.c_str(), nullptr);
  if (!stored) return std::unexpected(reasonOf(error, "the keyring refused it"));
  return {};
}

std::expected<std::optional<std::string>, std::string> SecretServiceStore::lookup(std::string_view service,
                                                                                  std::string_view account) {
  const std::string serviceText(service), accountText(account);
  if (!mayUnlock_) return lookupUnlocked(serviceText, accountText);
  GErrorPtr error;
  gchar* secret = secret_password_lookup_sync(secretSchema(), nullptr, outParam(error), "service", serviceText.c_str(),
                                              "account", accountText.c_str(), nullptr);
  // A null secret is also the answer when nothing is stored, so only the error tells a failure
  // from an absence.
  if (error) {
    if (secret) secret_password_free(secret);
    return std::unexpected(reasonOf(error, "the keyring could not be asked"));
  }
  if (!secret) return std::optional<std::string>();
  std::optional<std::string> found(secret);
  secret_password_free(secret);  // wipes the copy libsecret made
  return found;
}

// Without SECRET_SEARCH_UNLOCK the search leaves locked items locked, and without
// SECRET_SEARCH_ALL it returns one match at most, so looking at the first is enough.
std::expected<std::optional<std::string>, std::string> SecretServiceStore::lookupUnlocked(const std::string& service,
                                                                                          const std::string& account) {
  GErrorPtr error;
  GList* found = secret_password_search_sync(secretSchema(), SECRET_SEARCH_LOAD_SECRETS, nullptr, outParam(error),
                                             "service", service.c_str(), "account", account.c_str(), nullptr);
  if (error) {
    g_list_free_full(found, g_object_unref);
    return std::unexpected(reasonOf(error, "the keyring could not be asked"));
  }
  std::expected<std::optional<std::string>, std::string> answer = std::optional<std::string>();
  if (found) {
    GObject* first = G_OBJECT(found->data);
    // A locked item is an error and not an empty answer: a caller that makes a missing secret
    // would otherwise store a new one over it.
    if (SECRET_IS_ITEM(first) && secret_item_get_locked(SECRET_ITEM(first))) {
      answer = std::unexpected(std::string("the keyring is locked"));
    } else if (SecretValue* value = SECRET_IS_ITEM(first) ? secret_item_get_secret(SECRET_ITEM(first)) : nullptr) {
      if (const gchar* text = secret_value_get_text(value)) answer = std::optional<std::string>(text);
      // The item handed out its own reference to the value; the text has been copied into `answer`
      // by now.
      secret_value_unref(value);
    } else {
      answer = std::unexpected(std::string("the keyring is locked"));
    }
  }
  g_list_free_full(found, g_object_unref);
  return answer;
}

std::expected<void, std::string> SecretServiceStore::remove(std::string_view service, std::string_view account) {
  const std::string serviceText(service), accountText(account);
  GErrorPtr error;
  // The returned boolean is false also when nothing matched, so only the error counts as a
  // failure.
  secret_password_clear_sync(secretSchema(), nullptr, outParam(error), "service", serviceText.c_str(), "account",
                             accountText.c_str(), nullptr);
  if (error) return std::unexpected(reasonOf(error, "the keyring could not be asked"));
  return {};
}

}  // namespace quova
