/*
 * Converts JSON to floating GVariants and script results back to JSON. toVariant and
 * namedArguments call each other, so nested arrays and objects are followed by recursion, and each
 * builder takes over the floating variant added to it.
 */
#include "platform/web/JsonVariant.hpp"

#include <cstdio>

#include "platform/glib/GLibPtr.hpp"

namespace quova {

GVariant* toVariant(const Json& v) {
  switch (v.type()) {
    case Json::value_t::string: return g_variant_new_string(v.get_ref<const std::string&>().c_str());
    case Json::value_t::boolean: return g_variant_new_boolean(v.get<bool>());
    case Json::value_t::number_integer: return g_variant_new_int64(v.get<gint64>());
    // The unsigned kind gives "t", not the "x" of the signed kind, so a receiver has to accept
    // both for whole numbers.
    case Json::value_t::number_unsigned: return g_variant_new_uint64(v.get<guint64>());
    case Json::value_t::number_float: return g_variant_new_double(v.get<double>());
    case Json::value_t::array: {
      GVariantBuilder b;
      g_variant_builder_init(&b, G_VARIANT_TYPE("av"));
      // The "v" format boxes each element, which lets one array mix types: [1, "a"] becomes an
      // "av" of two variants.
      for (const auto& e : v) g_variant_builder_add(&b, "v", toVariant(e));
      return g_variant_builder_end(&b);
    }
    case Json::value_t::object: return namedArguments(v);
    // Null lands here, as does any kind without a case above.
    default: return g_variant_new_maybe(G_VARIANT_TYPE_VARIANT, nullptr);
  }
}

GVariant* namedArguments(const Json& object) {
  GVariantBuilder b;
  g_variant_builder_init(&b, G_VARIANT_TYPE("a{sv}"));
  if (object.is_object())
    for (const auto& [key, value] : object.items()) g_variant_builder_add(&b, "{sv}", key.c_str(), toVariant(value));
  return g_variant_builder_end(&b);
}

std::optional<Json> fromScriptValue(JSCValue* value) {
  if (!value || jsc_value_is_undefined(value)) return std::nullopt;
  GCharPtr text(jsc_value_to_json(value, 0));
  if (!text) return std::nullopt;
  auto parsed = json::parseChecked(text.get());
  if (!parsed) {
    std::fprintf(stderr, "[js] refused an answer: %s\n", parsed.error().c_str());
    return std::nullopt;
  }
  return std::move(*parsed);
}

}  // namespace quova
