// quince: parses the command line and runs the game, in a window or headless.
#include <SDL_main.h>  // on the phone SDL's activity starts the game through SDL_main
#include <sys/stat.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <iostream>

#include "app/AccountScreen.h"
#include "app/App.h"
#include "app/GalleryCommand.h"
#include "app/GameScene.h"
#include "app/Options.h"
#include "app/Scenes.h"
#include "app/RunObjects.h"
#include "ui/AdCalls.h"
#include "platform/sdk/GameServer.h"
#include "platform/sdl/RwAssets.h"
#include "platform/sdl/SdlLog.h"
#include "sim/ScenarioRunner.h"
#include "sim/SimCommand.h"

int main(int argc, char* argv[]) {
  // Whatever the game and its libraries write (saves, the local databases, logs, pictures) is the
  // player's own: readable by the owner only, whatever the shell's umask, in every mode.
  ::umask(077);
#if defined(__GLIBC__)
  // Each worker thread (the pictures' bands, the sounds, the PNG's strips) would get a malloc arena
  // of its own that keeps what it freed: 3 to 4 MB more resident in a level. Two are enough.
  mallopt(M_ARENA_MAX, 2);
#endif
  sdl::ReadAssetsThroughRwOps();
  sdl::EchoLogThroughSdl();
  quince::app::AppOptions options;
  if (const int status = quince::app::ParseOptions(argc, argv, options, std::cout, std::cerr); status >= 0)
    return status;
  // The game and its scenarios alike talk to this server (a scenario's own "server" comes first).
  sdk::GameServer::SetUrl(options.server);
  if (options.sim) {
    // A scenario may start in the main menu: the program's scenes and sign-in services are there.
    quince::app::RunObjects run;
    const ad_calls::UsedAds usedAds(&run.ads);
    quince::app::RegisterScenes(run);
    quince::app::InstallAccountServices();
    SetScenarioSceneExtras(quince::app::AddGameSceneObjects);
    SetScenarioKeptObjects(&run.banks, &run.ads, &run.record);
    return quince::sim::RunSim(options.simScenario, options.simScreenshot, std::cout, std::cerr,
                                  options.simTutorial, options.simData);
  }
  if (options.gallery) return quince::app::RunGallery(options);
  if (options.bot) return quince::app::RunBot(options.botOptions);
  return quince::app::Run(options);
}
