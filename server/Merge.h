#pragma once
// How the server brings two devices' records together when a put was based on an older version
// than the one stored (docs/server.md, "The record merge"):
//   - stars and best score of each level: the higher of the two (so the unlocked level, which the
//     stars imply, is the highest either implies);
//   - lives, gems and each boost's stock: what the stored record holds plus what this device
//     changed since the record it sent before (its base), so a purchase or a reward on either
//     device survives and so does a spend; without a base, the higher of the two;
//   - flags that only ever turn on (first launch done, rated, social login): on if either is;
//   - everything else (volumes, timers, dates, identity): the device's own, the last writer.
#include "platform/engine/Json.h"

namespace server {

// `base` is the record the device started from, or null when it is not known.
engine::Json MergeRecords(const engine::Json& stored, const engine::Json& device, const engine::Json* base);

}  // namespace server
