/*
 * Reads the map's JSON into a MapLayout and checks it field by field, stopping at the first
 * problem. A caller gets either a complete layout or nullopt with a message naming the file and
 * the place. Waypoints are read before nodes, because each node's index is checked against their
 * count. The map builder relies on these checks and indexes the lists without its own.
 */
#include "map/MapLayout.h"

#include <set>

#include "platform/engine/Json.h"
#include "platform/engine/Resources.h"

namespace {

// Writes out only on success, so a failed read leaves the field's default alone; the reason goes
// to why.
bool Number(const engine::Json& j, const char* key, float& out, std::string& why) {
  auto it = j.find(key);
  if (it == j.end() || !it->is_number()) return why = std::string("\"") + key + "\" must be a number", false;
  out = it->get<float>();
  return true;
}

}  // namespace

std::optional<MapLayout> MapLayout::FromJson(const std::string& text, const std::string& file, std::string& error) {
  std::string why;
  MapLayout m;
  // Puts the file name before the reason and gives back nullopt, so every check can report and
  // leave in one return.
  auto fail = [&](const std::string& reason) {
    error = file + ": " + reason;
    return std::nullopt;
  };
  const auto parsed = engine::ParseJson(text, &why);
  if (!parsed) return fail(why);
  const engine::Json& doc = *parsed;
  if (!doc.is_object()) return fail("not a JSON object");
  const auto bounds = doc.find("bounds");
  if (bounds == doc.end() || !bounds->is_object()) return fail("\"bounds\" must be an object");
  // Evaluation stops at the first bad field, so why names that one.
  if (!Number(*bounds, "x", m.bounds.x, why) || !Number(*bounds, "y", m.bounds.y, why) ||
      !Number(*bounds, "width", m.bounds.width, why) || !Number(*bounds, "height", m.bounds.height, why))
    return fail("bounds: " + why);
  if (m.bounds.width <= 0 || m.bounds.height <= 0) return fail("bounds: width and height must be above 0");
  // Optional: a missing speed keeps the default of 5, while one that is present but not a number
  // is refused. The check below then covers both cases.
  if (doc.contains("speed") && !Number(doc, "speed", m.speed, why)) return fail(why);
  if (m.speed <= 0) return fail("\"speed\" must be above 0");
  // Also optional, with a default of 20. It is used as a divisor when themes are chosen, so 0 and
  // below are refused.
  if (auto t = doc.find("themeEvery"); t != doc.end()) {
    if (!t->is_number_integer() || t->get<int>() < 1) return fail("\"themeEvery\" must be a whole number above 0");
    m.themeEvery = t->get<int>();
  }
  if (auto c = doc.find("curved"); c != doc.end()) {
    if (!c->is_boolean()) return fail("\"curved\" must be true or false");
    m.curved = c->get<bool>();
  }
  const auto wps = doc.find("waypoints");
  // An empty list is refused too, as the avatar starts on the first waypoint.
  if (wps == doc.end() || !wps->is_array() || wps->empty()) return fail("\"waypoints\" must be a list of [x, y]");
  for (std::size_t i = 0; i < wps->size(); ++i) {
    const auto& p = (*wps)[i];
    if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number())
      return fail("waypoints[" + std::to_string(i) + "] must be [x, y]");
    m.waypoints.push_back({p[0].get<float>(), p[1].get<float>()});
  }
  const auto nodes = doc.find("nodes");
  if (nodes == doc.end() || !nodes->is_array() || nodes->empty()) return fail("\"nodes\" must be a list");
  // Catches a level number used twice. Gaps and any order are accepted, and the nodes keep the
  // order of the text.
  std::set<int> numbers;
  for (std::size_t i = 0; i < nodes->size(); ++i) {
    const auto& n = (*nodes)[i];
    const std::string at = "nodes[" + std::to_string(i) + "]";
    if (!n.is_object() || !n.contains("number") || !n["number"].is_number_integer() || !n.contains("waypoint") ||
        !n["waypoint"].is_number_integer())
      return fail(at + " must be {\"number\": n, \"waypoint\": i}");
    Node node{n["number"].get<int>(), n["waypoint"].get<int>()};
    if (node.number < 1) return fail(at + ": number must be 1 or more");
    if (!numbers.insert(node.number).second) return fail(at + ": level " + std::to_string(node.number) + " twice");
    // Indexes count from 0: with 12 waypoints, 0 to 11 are valid and 12 is refused. Two nodes may
    // name the same waypoint.
    if (node.waypoint < 0 || node.waypoint >= static_cast<int>(m.waypoints.size()))
      return fail(at + ": waypoint " + std::to_string(node.waypoint) + " is not in the list");
    m.nodes.push_back(node);
  }
  return m;
}

// The resource is asked for without its extension, while messages use the full name. A missing
// text and a faulty one both reach the caller through error.
std::optional<MapLayout> MapLayout::Load(std::string& error) {
  const auto text = engine::Resources::LoadText("Map/map");
  if (!text) {
    error = "Map/map.json: not found";
    return std::nullopt;
  }
  return FromJson(*text, "Map/map.json", error);
}
