#pragma once
// Whether the player's progress is reaching storage. Each store (the record, the preferences)
// reports every save; the game tells the player once when saving starts to fail, and again only
// after saves have worked in between. A failed store is written whole again at its next save.
#include <string>
#include <string_view>

namespace engine {

class SaveStatus {
 public:
  // `store` names what was saved ("the record", "preferences"); `why` says what went wrong.
  static void Report(std::string_view store, bool ok, std::string_view why = "");
  // A store no longer saved to (its user signed out) stops counting as failing; true if it was.
  static bool Drop(std::string_view store);
  // Some store's last save failed.
  static bool Failing();
  // True once per run of failures: the first call after saving started to fail.
  static bool TakeNotice();
  // The last failure's reason, for the log and the notice.
  static std::string LastError();
  static void ResetForTesting();
};

}  // namespace engine
