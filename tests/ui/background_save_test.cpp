// Going to the background saves at once, inside SDL's event watch: on the phone the process may be
// stopped before the loop polls again.
#include <gtest/gtest.h>

#include <SDL.h>

#include <thread>

#include "platform/engine/Files.h"
#include "platform/engine/Json.h"
#include "platform/sdl/SdlWindow.h"
#include "progress/ProgressFixture.h"

namespace quince::test {
namespace {

class BackgroundSaveTest : public ProgressTest {
 protected:
  void SetUp() override {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    std::string error;
    window = sdl::SdlWindow::Open(sdl::WindowOptions{}, error);
    ASSERT_TRUE(window) << error;
    Build(false);
  }
  // The lives as the record on disk has them.
  std::string SavedLives() {
    const auto text = engine::ReadFile(dataDir / "myFile.txt");
    if (!text) return "no record";
    const auto json = engine::ParseJson(*text);
    return json && json->contains("ULifes") ? (*json)["ULifes"].get<std::string>() : "no lives";
  }
  std::unique_ptr<sdl::SdlWindow> window;
};

TEST_F(BackgroundSaveTest, EachWayOfLeavingSavesBeforeTheNextPoll) {
  for (Uint32 type : {SDL_APP_WILLENTERBACKGROUND, SDL_APP_DIDENTERBACKGROUND, SDL_APP_TERMINATING}) {
    SCOPED_TRACE(type);
    window->PumpEvents();
    Progress().SetLivesUnsaved(Progress().lives() == 2 ? 3 : 2);  // changed in memory only
    const std::string lives = std::to_string(Progress().lives());
    ASSERT_NE(SavedLives(), lives);
    // Sent from another thread, as the phone's activity sends it, while the game loop is between frames.
    std::thread([type] {
      SDL_Event e{};
      e.type = type;
      SDL_PushEvent(&e);
    }).join();
    EXPECT_EQ(SavedLives(), lives) << "saved inside the watch, no poll in between";
    EXPECT_TRUE(window->suspended());
    // Back in front: the queued events are handled, the game runs again and the next leave saves again.
    SDL_Event front{};
    front.type = SDL_APP_DIDENTERFOREGROUND;
    SDL_PushEvent(&front);
    window->PumpEvents();
    EXPECT_FALSE(window->suspended());
    EXPECT_FALSE(window->input().paused());
  }
}

// A watch that fires while a frame runs on the loop's thread waits for the frame's end.
TEST_F(BackgroundSaveTest, TheWatchWaitsForTheFrameInProgress) {
  std::atomic<bool> saved = false;
  std::thread sender;
  {
    std::lock_guard frame(window->frameMutex());
    Progress().SetLivesUnsaved(1);
    sender = std::thread([&] {
      SDL_Event e{};
      e.type = SDL_APP_WILLENTERBACKGROUND;
      SDL_PushEvent(&e);
      saved = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(saved) << "the save ran in the middle of a frame";
    Progress().SetLivesUnsaved(4);  // the frame's own last change
  }
  sender.join();
  EXPECT_EQ(SavedLives(), "4");
}

}  // namespace
}  // namespace quince::test
