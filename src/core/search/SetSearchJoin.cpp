/*
 * Joins up to three answers, arriving in any order, into one stream of messages that finishes with
 * a "done" message. Each answering method takes its part once, records its counts, returns what
 * can be shown now and lets afterPart() add the ending. When the engine reads other files, results
 * go out as they come; otherwise they collect in `cached_` for the last message. A cancellation
 * stops all later messages, yet the parts are still marked as in.
 */
#include "core/search/SetSearchJoin.hpp"

#include <utility>

namespace quova {

SetSearchJoin::SetSearchJoin(std::string query, std::optional<Json> open)
    : query_(std::move(query)), open_(std::move(open)) {}

Json SetSearchJoin::message(Json files) const {
  return Json{{"query", query_}, {"scope", "set"}, {"files", std::move(files)}};
}

// The cache's part is always awaited, even with nothing to give, so cached() must be called once
// in every search; the other two count only when they were asked for.
bool SetSearchJoin::ended() const { return cachedIn_ && (!open_ || openIn_) && (!rest_ || restIn_); }

std::vector<Json> SetSearchJoin::cached(Json answers) {
  if (cachedIn_) return {};
  cachedIn_ = true;
  if (!answers.is_array()) answers = Json::array();
  // Files and hits are counted before the answers are moved out below, and also for a cancelled
  // search, since summary() reads them.
  cachedFiles_ = static_cast<long long>(answers.size());
  for (const auto& a : answers)
    if (const Json* hits = json::array(a, "hits")) cachedHits_ += static_cast<long long>(hits->size());
  std::vector<Json> out;
  if (cancelled_) return out;
  // While the engine reads the rest, the cached files show at once; else they wait for the open one.
  if (rest_) {
    if (!answers.empty()) out.push_back(message(std::move(answers)));
  } else {
    if (!cached_) cached_ = Json::array();
    for (auto& a : answers) cached_->push_back(std::move(a));
  }
  for (auto& m : afterPart()) out.push_back(std::move(m));
  return out;
}

std::vector<Json> SetSearchJoin::openAnswered(const std::optional<Json>& value, const std::optional<std::string>& error) {
  if (!open_ || openIn_) return {};
  openIn_ = true;
  if (error && *error == "cancelled") {
    cancelled_ = openCancelled_ = true;
    return {};
  }
  // A failed open file still gets its entry, with empty hits and the error, so the pane can show
  // it.
  Json entry = *open_;
  Json hits = Json::array();
  if (!error && value && value->is_string())
    if (auto parsed = json::parse(value->get<std::string>()); parsed && parsed->is_array()) hits = std::move(*parsed);
  openHits_ = static_cast<long long>(hits.size());
  entry["hits"] = std::move(hits);
  if (error) {
    entry["error"] = *error;
    openFailed_ = true;
  }
  std::vector<Json> out;
  if (cancelled_) return out;
  if (rest_) {
    out.push_back(message(Json::array({std::move(entry)})));
  } else {
    if (!cached_) cached_ = Json::array();
    cached_->push_back(std::move(entry));
  }
  for (auto& m : afterPart()) out.push_back(std::move(m));
  return out;
}

std::vector<Json> SetSearchJoin::restAnswered(const std::optional<Json>& value, const std::optional<std::string>& error) {
  if (!rest_ || restIn_) return {};
  restIn_ = true;
  // A value that does not parse to an object leaves the summary empty, and its counts then read 0.
  if (value && value->is_string())
    if (auto parsed = json::parse(value->get<std::string>()); parsed && parsed->is_object()) restSummary_ = *parsed;
  if (error) {
    restError_ = *error;
    if (*error == "cancelled") cancelled_ = true;
  }
  return afterPart();
}

std::vector<Json> SetSearchJoin::afterPart() {
  // True for one call only, the one made by the last part to answer, because repeated answers
  // return before reaching here; "done" is therefore sent once.
  if (!ended() || cancelled_) return {};
  if (!rest_) {
    Json last = message(cached_ ? std::move(*cached_) : Json::array());
    cached_.reset();
    last["done"] = true;
    return {std::move(last)};
  }
  Json last{{"query", query_}, {"scope", "set"}, {"done", true}};
  // An engine that refused the search says why.
  if (restError_) last["error"] = *restError_;
  return {std::move(last)};
}

// Adds the local counts to the engine's. With 5 engine files, 3 cached and an open one, "files" is
// 9; if the open file failed, it adds to "failed" and not to "searched".
Json SetSearchJoin::summary() const {
  Json out = Json::object();
  for (const char* count : {"files", "searched", "skipped", "built", "stored", "held", "hits", "failed"})
    out[count] = json::integer(restSummary_, count).value_or(0);
  const long long open = open_ ? 1 : 0;
  const bool openSearched = open_ && openIn_ && !openFailed_ && !openCancelled_;
  out["files"] = out["files"].get<long long>() + cachedFiles_ + open;
  out["searched"] = out["searched"].get<long long>() + cachedFiles_ + (openSearched ? 1 : 0);
  out["hits"] = out["hits"].get<long long>() + cachedHits_ + openHits_;
  out["failed"] = out["failed"].get<long long>() + (openFailed_ ? 1 : 0);
  out["cached"] = cachedFiles_;
  // The engine's own error takes precedence; "cancelled" is filled in when only the open file's
  // search was cancelled.
  if (restError_) out["error"] = *restError_;
  else if (cancelled_) out["error"] = "cancelled";
  return out;
}

}  // namespace quova
