#include "bot/Playthrough.h"

#include "board/Square.h"
#include "bot/Policy.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Input.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Random.h"
#include "platform/engine/Time.h"
#include "platform/headless/HeadlessBackend.h"
#include "session/LevelManager.h"
#include "ui/LevelScene.h"
#include "ui/popups/OfferPopups.h"
#include "ui/popups/PopupSupport.h"

namespace bot {
namespace {

using engine::Vec3;

// Game seconds after which a playthrough that has not ended is given up.
constexpr double kGiveUpSeconds = 1800;
// The bot looks at the board every tenth of a second: often enough to move as soon as it is still.
constexpr int kLookFrames = 6;
// On a clock level the bot takes as long as a player to find its move: a bot that moves the
// instant the board is still would have the clocks tuned far too short for people.
constexpr double kThinkSeconds = 1.5;

bool Still(const LevelManager& lm) { return !lm.dragBlocked && lm.IsAllItemsFallDown() && !lm.ingredientFly; }

bool Ended(const LevelManager& lm) { return lm.GameStatus == GameState::Win || lm.GameStatus == GameState::GameOver; }

// Drags the piece onto its neighbour the way a finger does.
void Drag(engine::HeadlessBackend& backend, LevelManager& lm, const Swap& s) {
  engine::Camera* cam = engine::Camera::main();
  const Square* a = lm.board->GetSquare(s.col, s.row);
  const Square* b = lm.board->GetSquare(s.toCol, s.toRow);
  if (!cam || !a || !b) return;
  const Vec3 from = a->transform().position(), to = b->transform().position();
  engine::Input::SetMousePosition(cam->WorldToScreenPoint(from).xy());
  engine::Input::SetMouseButton(0, true);
  backend.RunFrame();
  engine::Input::SetMousePosition(cam->WorldToScreenPoint(from + (to - from) * 0.5f).xy());
  backend.RunFrame();
  engine::Input::SetMouseButton(0, false);
  backend.RunFrame();
}

void DeclineOffer() {
  if (engine::GameObject* go = popup_support::Global("PreFailed"))
    if (auto* offer = go->GetComponent<OutOfMovesPopup>(); offer && offer->waitingForDecision()) offer->GiveUp();
}

}  // namespace

std::uint32_t RunSeed(std::uint32_t baseSeed, int level, int run) {
  // splitmix64 of the three numbers.
  std::uint64_t z = (static_cast<std::uint64_t>(baseSeed) << 32) ^ (static_cast<std::uint64_t>(level) << 20) ^
                    static_cast<std::uint64_t>(run);
  z += 0x9E3779B97F4A7C15ull;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return static_cast<std::uint32_t>(z ^ (z >> 31));
}

RunResult PlayOnce(int level, int run, std::uint32_t seed, Policy& policy, const LevelSource* source) {
  RunResult result;
  result.level = level;
  result.run = run;
  result.seed = seed;
  engine::Engine::Reset();
  engine::PlayerPrefs::DeleteAll();
  engine::Input::SetMouseButton(0, false);
  engine::Random::InitState(seed);
  engine::HeadlessBackend backend;
  LevelManager* lm = BuildLevelScene({true, false});
  if (source) lm->inlineLevel = LevelManager::InlineLevel{source->text, source->goalsJson, source->textName, source->goalsName};
  RequestLevel(*lm, level);
  backend.RunUntil([&] { return lm->GameStatus == GameState::Playing; }, 60);
  const double start = engine::Time::time();
  while (!Ended(*lm)) {
    if (engine::Time::time() - start > kGiveUpSeconds) {
      result.stuck = true;
      break;
    }
    if (lm->GameStatus == GameState::PreFailed) {
      DeclineOffer();
      backend.RunFrame();
      continue;
    }
    if (lm->GameStatus != GameState::Playing || !Still(*lm)) {
      backend.RunFrames(kLookFrames);
      continue;
    }
    const std::optional<Swap> swap = policy.Choose(*lm);
    if (!swap) {
      // No move: the hint finder reshuffles the board.
      backend.RunFrames(kLookFrames);
      continue;
    }
    if (lm->limitType == LIMIT::TIME) {
      backend.RunSeconds(kThinkSeconds);
      if (lm->GameStatus != GameState::Playing || !Still(*lm)) continue;
    }
    Drag(backend, *lm, *swap);
    do backend.RunFrames(kLookFrames);
    while (lm->GameStatus == GameState::Playing && !Still(*lm) && engine::Time::time() - start < kGiveUpSeconds);
  }
  result.won = lm->GameStatus == GameState::Win;
  result.stars = lm->stars;
  result.moves = lm->moveID;
  result.score = LevelManager::Score;
  result.seconds = engine::Time::time() - start;
  for (const auto& goal : lm->targetObject)
    result.goals.push_back({goal.type, goal.color, goal.targetCount, goal.countCollected});
  engine::Engine::Reset();
  return result;
}

}  // namespace bot
