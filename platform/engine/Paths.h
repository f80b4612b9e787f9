#pragma once
// Where the game reads its shipped data (Resources/) and writes the player's (the data folder).
#include <filesystem>
#include <optional>
#include <string>

namespace engine {

class Paths {
 public:
  // The shipped data's root (see Assets.h): $QUINCE_RESOURCES, else the packed archive the build
  // made (on the phone: "quince.pak" among the APK's assets).
  static const std::filesystem::path& ResourceRoot();
  static void SetResourceRoot(std::filesystem::path p);
  // Default: $QUINCE_DATA_DIR, else PrivateTempDataDir()'s name until the program sets the real one
  // (the platform's per-user folder, or --data-dir).
  static const std::filesystem::path& DataDir();
  static void SetDataDir(std::filesystem::path p);

  // The data folder when the platform names no per-user folder (no HOME, no XDG_DATA_HOME): the
  // account's home folder from the user database (~/.local/share/Quince/quince), else a folder of
  // this user's own in the system's temporary folder ("quince-data-<uid>", mode 0700). A folder
  // there that is a link, or that belongs to someone else, is refused: nullopt with *error saying
  // why and what to do.
  static std::optional<std::filesystem::path> FallbackDataDir(std::string* error);
  // The last resort of FallbackDataDir: "quince-data-<uid>" in `tmp`, checked and made private.
  static std::optional<std::filesystem::path> PrivateDataDirIn(const std::filesystem::path& tmp, std::string* error);
  // Creates `dir` and its missing parents, readable by the owner only; a folder already there is
  // used as it is. False with *error when it cannot be had.
  static bool MakeDataDir(const std::filesystem::path& dir, std::string* error);
  // MakeDataDir for the data folder itself: one already there that others may read (0755 from an
  // older version or a shell) is made the owner's only.
  static bool MakePrivateDir(const std::filesystem::path& dir, std::string* error);
};

}  // namespace engine
