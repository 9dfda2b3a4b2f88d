#pragma once
// The sheets a connected drawing's engine inserted while it could not reach the server, kept beside the
// drawing until they are sent: ".quova/<file name>.sync-queue/" holds one PDF per insert and
// "index.json", {"inserts": {id: {"file", "size"}}, "path", "project", "server"} with its keys in order.
// These functions touch the folder at once; the application runs them one at a time on its sync
// queue (platform/sync/SyncStore.hpp). The folder is reached from the hidden folder, never through a
// link, and only files of the names made here are read back.
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/foundation/Json.hpp"
#include "core/sync/SyncLink.hpp"

namespace quova::SyncQueueStore {

// "<the drawing's folder>/.quova/<file name>.sync-queue"
std::filesystem::path folder(const std::filesystem::path& document);

// "insert-" + the identifier with every character other than an ASCII letter, digit, "_" or "-"
// written as "_" (one per Unicode scalar) + ".pdf".
std::string fileName(std::string_view identifier);
// Whether `name` is one of the insert file names made here.
bool isInsertFileName(std::string_view name);

// Brings the folder in line with the engine's "inserts" (identifier → the insert's bytes as Base64,
// or another value that keeps the file written earlier for it): {} removes the folder; strict Base64
// is written, anything else in the text skips that insert; two identifiers that would share a file
// name are told apart by a short hash of the identifier; every other file in the folder is deleted
// and the index rewritten for `link`. Answers what could not be saved, one text each.
std::vector<std::string> apply(const Json& inserts, const SyncLink& link, const std::filesystem::path& document);

// The inserts for a connection, identifier → Base64 of the file: empty unless the index was written
// for this link's project, path and (normalized) server.
std::map<std::string, std::string> load(const std::filesystem::path& document, const SyncLink& link);

// Removes the folder with everything in it.
void remove(const std::filesystem::path& document);

}  // namespace quova::SyncQueueStore
