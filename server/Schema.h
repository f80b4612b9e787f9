#pragma once
// The schema's steps, oldest first; a new step goes at the end of both lists and is never changed
// once released. The two engines differ only in column types.
#include <string>
#include <vector>

namespace server {
// `bigint` and `serial` are the engine's 64-bit integer and its auto-numbered key.
std::vector<std::string> SchemaSteps(const std::string& bigint, const std::string& serialKey);
}
