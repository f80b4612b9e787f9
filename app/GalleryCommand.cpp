/*
 * Registers the program's, the game's and the editor's scenes around one RunObjects, then passes
 * the options to gallery::Run and returns its status. The scenes and the ads refer to that object,
 * so it is made before them and the engine is reset before it goes out of scope.
 */
#include "app/GalleryCommand.h"

#include "app/GameSceneFlow.h"
#include "editor/EditorScene.h"
#include "editor/EditorScreens.h"

#include <iostream>

#include "app/AccountScreen.h"
#include "app/GameScene.h"
#include "app/Scenes.h"
#include "app/RunObjects.h"
#include "ui/AdCalls.h"
#include "gallery/Gallery.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"

namespace quince::app {

int RunGallery(const AppOptions& o) {
  engine::Debug::SetEcho(true, !o.verbose);
  // Without a seed the state starts from 1, so repeated runs start from the same random state.
  engine::Random::InitState(o.seed.value_or(1));
  RunObjects run;
  const ad_calls::UsedAds usedAds(&run.ads);
  RegisterScenes(run);
  InstallAccountServices();
  RegisterGameScene(run, std::nullopt);
  editor::RegisterScenes([](LevelManager& session) { AddSceneFlowObjects(session, false); });
  editor::AddGalleryScreens();
  gallery::Options g;
  g.dir = o.galleryDir;
  g.only = o.galleryOnly;
  g.width = o.width;
  g.height = o.height;
  g.ads = &run.ads;
  const int status = gallery::Run(g, std::cout, std::cerr);
  engine::Engine::Reset();
  return status;
}

}  // namespace quince::app
