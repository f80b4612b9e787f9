#pragma once
// The preference store: ints, floats and strings by key, in "prefs.json" in the data folder.
// Read on first use; every Set and Delete is written at once, atomically. A value keeps its type:
// reading an int key as a string gives the default.
#include <string>
#include <string_view>

namespace engine {

class PlayerPrefs {
 public:
  static int GetInt(std::string_view key, int defaultValue = 0);
  static void SetInt(std::string_view key, int value);
  // Changes the value in memory only: the file gets it with the next write (a key that nothing
  // reads costs no flushed write of its own).
  static void SetIntWithNextWrite(std::string_view key, int value);
  static float GetFloat(std::string_view key, float defaultValue = 0.0f);
  static void SetFloat(std::string_view key, float value);
  static std::string GetString(std::string_view key, std::string_view defaultValue = "");
  static void SetString(std::string_view key, std::string_view value);
  static bool HasKey(std::string_view key);
  static void DeleteKey(std::string_view key);
  static void DeleteAll();
  // Writes the store now (Set and Delete already do); false if it could not be written.
  static bool Save();
  // Forgets the in-memory copy; the next call reads the file again, as after a restart.
  static void Reload();

  // While one is alive, Set and Delete only change the store in memory; the last one to go writes
  // it once. For changes that belong together (a win's keys): one write, so a kill keeps all or none.
  class Batch {
   public:
    Batch();
    ~Batch();
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;
  };

  // The file the store lives in: Paths::DataDir() / "prefs.json".
  static std::string FileName() { return "prefs.json"; }
};

}  // namespace engine
