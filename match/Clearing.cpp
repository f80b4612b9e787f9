// Clearing a piece and the effects of special pieces and of special pieces swapped together.
#include "match/Clearing.h"

#include "board/Board.h"
#include "board/Item.h"
#include "board/ItemAnimEvents.h"
#include "board/Square.h"
#include "match/Cascade.h"
#include "match/Effects.h"
#include "match/MatchRules.h"
#include "match/MatchSound.h"
#include "platform/engine/Animation.h"
#include "platform/engine/Animator.h"
#include "platform/engine/Physics2D.h"
#include "platform/engine/Resources.h"
#include "platform/render/ParticleSystem.h"

using engine::GameObject;
using engine::Vec3;

namespace {
bool Striped(ItemsTypes t) { return t == ItemsTypes::VERTICAL_STRIPPED || t == ItemsTypes::HORIZONTAL_STRIPPED; }
// Colour bombs and ingredients survive lines and explosions.
bool Sturdy(const Item* p) { return p->currentType == ItemsTypes::BOMB || p->currentType == ItemsTypes::INGREDIENT; }

void EffectFor(const char* templatePath, Vec3 at, float seconds) {
  if (GameObject* fx = engine::Instantiate(engine::Resources::Load(templatePath), at)) engine::Destroy(fx, seconds);
}

// The cascade of the piece's board: null once the session is gone.
Cascade* CascadeOf(const Item& piece) {
  const Square* s = piece.square.get();
  return s ? Cascade::For(s->board.get()) : nullptr;
}
}  // namespace

namespace match_clearing {

void DestroyItem(Item& piece, bool showScore, const std::string& anim_name, bool explEffect) {
  GameObject* go = piece.gameObject();
  if (piece.destroying || !go || go->destroyPending()) return;
  piece.StopIdleAnim();
  piece.BeginClearing();
  // The piece leaves its cell at once (it keeps `square` for its hit and its special piece).
  if (Square* s = piece.square.get(); s && s->item == &piece) s->item = nullptr;
  if (auto* hit = piece.GetComponent<engine::Collider2D>()) hit->SetEnabled(false);
  piece.StartCoroutine(DestroyCor(piece, showScore, anim_name, explEffect));
}

engine::Routine DestroyCor(Item& piece, bool showScore, std::string /*anim_name*/, bool explEffect) {
  // The piece keeps its cell (and so its board) to the end; the cascade may go meanwhile.
  const std::shared_ptr<Board> board = piece.square ? piece.square->board : nullptr;
  auto cascadeNow = [&] { return Cascade::For(board.get()); };
  engine::Transform& at = piece.transform();
  switch (piece.currentType) {
    case ItemsTypes::NONE:
      if (piece.anim) piece.anim->SetTrigger("destroy");
      if (Cascade* cascade = cascadeNow())
        if (GameObject* expl = cascade->GetExplFromPool()) {
          if (auto* events = expl->GetComponent<ItemAnimEvents>()) events->item = &piece;
          expl->transform().SetLocalScale({0.5f, 0.5f, 0.5f});
          expl->transform().SetPosition(at.position());
          if (auto* a = expl->GetComponent<engine::Animator>()) a->SetInteger("color", piece.COLOR);
          match_sound::Play(&cascade->rules(), "destroy");
        }
      if (explEffect) EffectFor("Prefabs/Effects/Replace", at.position(), 1.0f);
      break;
    case ItemsTypes::VERTICAL_STRIPPED:
    case ItemsTypes::HORIZONTAL_STRIPPED:
      if (piece.anim) piece.anim->SetTrigger("destroy");
      break;
    case ItemsTypes::PACKAGE:
      if (piece.anim) piece.anim->SetTrigger("destroy");
      // The firework a moment after the package starts to swell.
      co_await engine::WaitForSeconds(0.1f);
      if (GameObject* fw = engine::Instantiate(engine::Resources::Load("Prefabs/Effects/Firework"), at.position())) {
        const Cascade* cascade = cascadeNow();
        const std::vector<engine::Color>* colours = cascade ? &cascade->rules().EffectColours() : nullptr;
        if (auto* ps = fw->GetComponentInChildren<render::ParticleSystem>(true);
            ps && colours && piece.COLOR >= 0 && static_cast<std::size_t>(piece.COLOR) < colours->size())
          ps->startColor = (*colours)[static_cast<std::size_t>(piece.COLOR)];
        engine::Destroy(fw, 1.0f);
      }
      break;
    default:
      break;
  }

  Cascade* cascade = cascadeNow();
  if (!cascade) co_return;
  MatchRules& rules = cascade->rules();
  // A time bonus flies off and, during play, gives five more seconds.
  if (rules.IsTimed())
    if (engine::Transform* bonus = at.Find("5sec")) {
      bonus->SetParent(at.parent(), true);
      match_effects::PlayTimeBonusFlight(bonus->gameObject());
      engine::Destroy(bonus->gameObject(), 1.0f);
      rules.TimeBonusCollected();
    }
  rules.PieceCleared(piece.gameObject(), at.position(), piece.COLOR, showScore);

  // A plain piece waits for its destroy animation; a kind written meanwhile ends the wait too.
  while (!piece.animationFinished && piece.currentType == ItemsTypes::NONE) co_await engine::WaitForFixedUpdate();
  cascade = cascadeNow();
  if (!cascade) co_return;

  if (Square* s = piece.square.get()) s->DestroyBlock();
  switch (piece.currentType) {
    case ItemsTypes::VERTICAL_STRIPPED: DestroyLine(piece, Line::Column); break;
    case ItemsTypes::HORIZONTAL_STRIPPED: DestroyLine(piece, Line::Row); break;
    case ItemsTypes::PACKAGE: DestroyPackage(piece); break;
    case ItemsTypes::BOMB:
      // During the completion sequence a colour bomb takes a random colour with it.
      if (cascade->rules().InCompletion()) {
        std::vector<Item*> picked = cascade->rules().GetRandomItems(1);
        if (!picked.empty()) CheckChocoBomb(piece, &piece, picked.front());
      }
      break;
    default:
      break;
  }

  // A pending kind leaves its special piece, of this piece's colour, in the same cell.
  if (piece.nextType != ItemsTypes::NONE)
    if (Square* s = piece.square.get(); s && !s->item)
      if (Item* special = s->GenItem(true)) {
        special->nextType = piece.nextType;
        special->SetColor(piece.COLOR);
        // It is placed on its cell at once, so it is no refill piece.
        special->justCreatedItem = false;
        special->ChangeType();
      }
  engine::Destroy(piece.gameObject());
}

void SmoothDestroy(Item& piece) { piece.StartCoroutine(SmoothDestroyCor(piece)); }

engine::Routine SmoothDestroyCor(Item& piece) {
  if (Square* s = piece.square.get(); s && s->item == &piece) s->item = nullptr;
  if (auto* hit = piece.GetComponent<engine::Collider2D>()) hit->SetEnabled(false);
  if (piece.anim) piece.anim->SetTrigger("disAppear");
  co_await engine::WaitForSeconds(1.0f);
  engine::Destroy(piece.gameObject());
}

void DestroyLine(Item& piece, Line line) {
  Cascade* cascade = CascadeOf(piece);
  Square* s = piece.square.get();
  if (!cascade || !s) return;
  const int index = line == Line::Row ? s->row : s->col;
  match_sound::Play(&cascade->rules(), "strippedExplosion");
  cascade->StrippedShow(piece.gameObject(), line == Line::Row);
  for (Item* p : cascade->board().Pieces(line, index))
    if (p && !Sturdy(p)) DestroyItem(*p, true, "", false);
  for (Square* obstacle : cascade->board().Obstacles(line, index)) obstacle->DestroyBlock();
}

void DestroyPackage(Item& piece) {
  Cascade* cascade = CascadeOf(piece);
  if (!cascade) return;
  match_sound::Play(&cascade->rules(), "destroyPackage");
  for (Item* p : cascade->board().ItemsAround(piece.square.get()))
    if (p && !Sturdy(p)) DestroyItem(*p, true, "destroy_package", false);
  match_sound::Play(&cascade->rules(), "explosion");
  // Written directly: while the package still exists the every-frame check makes it a package again.
  piece.currentType = ItemsTypes::NONE;
  DestroyItem(piece, true);
}

void DestroyColor(Item& bomb, int p) {
  Cascade* cascade = CascadeOf(bomb);
  match_sound::Play(cascade ? &cascade->rules() : nullptr, "colorBombExpl");
  const Square* s = bomb.square.get();
  if (!s || !s->board) return;
  for (Item* piece : s->board->LivePieces())
    if (piece->COLOR == p) DestroyItem(*piece, true, "", true);
}

void CheckChocoBomb(Item& at, Item* item1, Item* item2) {
  if (!item1 || !item2 || item1->currentType != ItemsTypes::BOMB || item2->currentType == ItemsTypes::INGREDIENT) return;
  Cascade* cascade = CascadeOf(at);
  if (!cascade) return;
  switch (item2->currentType) {
    case ItemsTypes::NONE: DestroyColor(at, item2->COLOR); break;
    case ItemsTypes::VERTICAL_STRIPPED:
    case ItemsTypes::HORIZONTAL_STRIPPED: cascade->SetTypeByColor(item2->COLOR, ItemsTypes::HORIZONTAL_STRIPPED); break;
    case ItemsTypes::PACKAGE: cascade->SetTypeByColor(item2->COLOR, ItemsTypes::PACKAGE); break;
    case ItemsTypes::BOMB:
      if (Square* s = at.square.get()) cascade->DestroyDoubleBomb(s->col);
      break;
    default: break;
  }
  DestroyItem(*item1, false);
}

void CheckPackageAndStripped(Item* item1, Item* item2) {
  if (!item1 || !item2 || !Striped(item1->currentType) || item2->currentType != ItemsTypes::PACKAGE) return;
  Cascade* cascade = CascadeOf(*item1);
  if (!cascade) return;
  // Alternating kinds over the 3 × 3 block clear all three rows and all three columns through it.
  int sign = 1;
  for (Item* p : cascade->board().ItemsAround(item2->square.get()))
    if (p && !Sturdy(p)) {
      p->currentType = sign > 0 ? ItemsTypes::HORIZONTAL_STRIPPED : ItemsTypes::VERTICAL_STRIPPED;
      sign = -sign;
    }
  DestroyPackage(*item2);
}

void CheckPackageAndPackage(Item* item1, Item* item2) {
  if (!item1 || !item2 || item1->currentType != ItemsTypes::PACKAGE || item2->currentType != ItemsTypes::PACKAGE) return;
  Cascade* cascade = CascadeOf(*item1);
  if (!cascade) return;
  std::vector<Item*> area;
  for (Item* p : cascade->board().ItemsAround(item2->square.get()))
    if (p) {
      std::vector<Item*> around = cascade->board().ItemsAround(p->square.get());
      area.insert(area.end(), around.begin(), around.end());
    }
  for (Item* p : area)
    if (p && !Sturdy(p)) DestroyItem(*p, true, "destroy_package", false);
  DestroyPackage(*item1);
  DestroyPackage(*item2);
}

}  // namespace match_clearing
