#pragma once
// The player's record: everything the game keeps about the player, saved whole as one compact JSON
// object in the cloud database and in the local file. Scalars are text (numbers as their decimal
// text); the three lists hold integers.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Stored as its integer value.
enum class BoostType {
  ExtraMoves = 0,
  Packages = 1,
  Stripes = 2,
  ExtraTime = 3,
  Bomb = 4,
  Colorful_bomb = 5,
  Hand = 6,
  Random_color = 7,
  None = 8
};

struct ULevelsStars {
  int levelNo = 0;
  int stars = 0;
  bool operator==(const ULevelsStars&) const = default;
};

struct UScores {
  int level = 0;
  int score = 0;
  bool operator==(const UScores&) const = default;
};

struct BoostTypes {
  BoostType type = BoostType::ExtraMoves;
  int quantity = 0;
  bool operator==(const BoostTypes&) const = default;
};

// Levels on the map, and levels the record's star and score lists cover (one more than the map).
inline constexpr int kLevelsOnMap = 99;
inline constexpr int kRecordLevels = 100;

class GameData {
 public:
  // Serialisation order is declaration order.
  std::string UName = "none";
  std::string UEmail = "none";
  std::string UID = "none";
  std::string UImageURL;
  std::string ULives = "5";
  std::string UGems = "0";
  std::string UMusic = "1";
  std::string USound = "1";
  std::string ULaunched = "0";
  std::string URewardLimit = "0";
  std::string URestLifeTimer = "0";
  std::string UDateOfExit;
  std::string UOpenedLevelTest = "0";
  std::string URated = "0";
  std::string UFBLogged = "0";
  std::string UdateTime;
  std::vector<ULevelsStars> ULevelStars;
  std::vector<BoostTypes> UBoosters;
  std::vector<UScores> Uscore;

  // Appends levels 1 to 100 with 0 stars.
  void AddStarLevels();
  // Appends levels 1 to 100 with score 0.
  void AddScoreLevels();

  // One line, no spaces, keys in declaration order.
  std::string ToJson() const;
  // Reads what ToJson writes, field by field: only text that is not JSON, or not an object, gives
  // nullopt (the reason in *error). Keys it does not know are skipped; a missing field, or one of
  // the wrong kind, keeps the value of a new GameData (a bare integer in a text field is taken as
  // its text), a list entry without a boost type of ours is dropped, bytes that are not UTF-8 are
  // replaced; each such repair is one line in *problems, for the log.
  static std::optional<GameData> FromJson(std::string_view text, std::string* error = nullptr,
                                          std::vector<std::string>* problems = nullptr);

  bool operator==(const GameData&) const = default;
};
