// Clearing a piece and the effects of special pieces and of special pieces swapped together.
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

void Item::DestroyItem(bool showScore, const std::string& anim_name, bool explEffect) {
  if (destroying || !gameObject() || gameObject()->destroyPending()) return;
  StopCoroutine(idleRoutine_);
  BeginClearing();
  // The piece leaves its cell at once (it keeps `square` for its hit and its special piece).
  if (Square* s = square.get(); s && s->item == this) s->item = nullptr;
  if (auto* hit = GetComponent<engine::Collider2D>()) hit->SetEnabled(false);
  StartCoroutine(DestroyCor(showScore, anim_name, explEffect));
}

engine::Routine Item::DestroyCor(bool showScore, std::string /*anim_name*/, bool explEffect) {
  // The piece keeps its cell (and so its board) to the end; the cascade may go meanwhile.
  const std::shared_ptr<Board> board = square ? square->board : nullptr;
  auto cascadeNow = [&] { return Cascade::For(board.get()); };
  switch (currentType) {
    case ItemsTypes::NONE:
      if (anim) anim->SetTrigger("destroy");
      if (Cascade* cascade = cascadeNow())
        if (GameObject* expl = cascade->GetExplFromPool()) {
          if (auto* events = expl->GetComponent<ItemAnimEvents>()) events->item = this;
          expl->transform().SetLocalScale({0.5f, 0.5f, 0.5f});
          expl->transform().SetPosition(transform().position());
          if (auto* a = expl->GetComponent<engine::Animator>()) a->SetInteger("color", COLOR);
          match_sound::Play(&cascade->rules(), "destroy");
        }
      if (explEffect) EffectFor("Prefabs/Effects/Replace", transform().position(), 1.0f);
      break;
    case ItemsTypes::VERTICAL_STRIPPED:
    case ItemsTypes::HORIZONTAL_STRIPPED:
      if (anim) anim->SetTrigger("destroy");
      break;
    case ItemsTypes::PACKAGE:
      if (anim) anim->SetTrigger("destroy");
      co_await engine::WaitForSeconds(0.1f);
      if (GameObject* fw = engine::Instantiate(engine::Resources::Load("Prefabs/Effects/Firework"), transform().position())) {
        const Cascade* cascade = cascadeNow();
        const std::vector<engine::Color>* colours = cascade ? &cascade->rules().EffectColours() : nullptr;
        if (auto* ps = fw->GetComponentInChildren<render::ParticleSystem>(true);
            ps && colours && COLOR >= 0 && static_cast<std::size_t>(COLOR) < colours->size())
          ps->startColor = (*colours)[static_cast<std::size_t>(COLOR)];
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
    if (engine::Transform* bonus = transform().Find("5sec")) {
      bonus->SetParent(transform().parent(), true);
      match_effects::PlayTimeBonusFlight(bonus->gameObject());
      engine::Destroy(bonus->gameObject(), 1.0f);
      rules.TimeBonusCollected();
    }
  rules.PieceCleared(gameObject(), transform().position(), COLOR, showScore);

  // A plain piece waits for its destroy animation; a kind written meanwhile ends the wait too.
  while (!animationFinished && currentType == ItemsTypes::NONE) co_await engine::WaitForFixedUpdate();
  cascade = cascadeNow();
  if (!cascade) co_return;

  if (Square* s = square.get()) s->DestroyBlock();
  switch (currentType) {
    case ItemsTypes::VERTICAL_STRIPPED: DestroyLine(Line::Column); break;
    case ItemsTypes::HORIZONTAL_STRIPPED: DestroyLine(Line::Row); break;
    case ItemsTypes::PACKAGE: DestroyPackage(); break;
    case ItemsTypes::BOMB:
      // During the completion sequence a colour bomb takes a random colour with it.
      if (cascade->rules().InCompletion()) {
        std::vector<Item*> picked = cascade->rules().GetRandomItems(1);
        if (!picked.empty()) CheckChocoBomb(this, picked.front());
      }
      break;
    default:
      break;
  }

  // A pending kind leaves its special piece, of this piece's colour, in the same cell.
  if (nextType != ItemsTypes::NONE)
    if (Square* s = square.get(); s && !s->item)
      if (Item* special = s->GenItem(true)) {
        special->nextType = nextType;
        special->SetColor(COLOR);
        // It is placed on its cell at once, so it is no refill piece.
        special->justCreatedItem = false;
        special->ChangeType();
      }
  engine::Destroy(gameObject());
}

void Item::SmoothDestroy() { StartCoroutine(SmoothDestroyCor()); }

engine::Routine Item::SmoothDestroyCor() {
  if (Square* s = square.get(); s && s->item == this) s->item = nullptr;
  if (auto* hit = GetComponent<engine::Collider2D>()) hit->SetEnabled(false);
  if (anim) anim->SetTrigger("disAppear");
  co_await engine::WaitForSeconds(1.0f);
  engine::Destroy(gameObject());
}

void Item::DestroyLine(Line line) {
  Cascade* cascade = CascadeOf(*this);
  Square* s = square.get();
  if (!cascade || !s) return;
  const int index = line == Line::Row ? s->row : s->col;
  match_sound::Play(&cascade->rules(), "strippedExplosion");
  cascade->StrippedShow(gameObject(), line == Line::Row);
  for (Item* p : cascade->board().Pieces(line, index))
    if (p && !Sturdy(p)) p->DestroyItem(true, "", false);
  for (Square* obstacle : cascade->board().Obstacles(line, index)) obstacle->DestroyBlock();
}

void Item::DestroyPackage() {
  Cascade* cascade = CascadeOf(*this);
  if (!cascade) return;
  match_sound::Play(&cascade->rules(), "destroyPackage");
  for (Item* p : cascade->board().ItemsAround(square.get()))
    if (p && !Sturdy(p)) p->DestroyItem(true, "destroy_package", false);
  match_sound::Play(&cascade->rules(), "explosion");
  // Written directly: while the package still exists the every-frame check makes it a package again.
  currentType = ItemsTypes::NONE;
  DestroyItem(true);
}

void Item::DestroyColor(int p) {
  Cascade* cascade = CascadeOf(*this);
  match_sound::Play(cascade ? &cascade->rules() : nullptr, "colorBombExpl");
  for (GameObject* go : GameObject::FindGameObjectsWithTag("Item"))
    if (Item* piece = go->GetComponent<Item>(); piece && piece->COLOR == p) piece->DestroyItem(true, "", true);
}

void Item::CheckChocoBomb(Item* item1, Item* item2) {
  if (!item1 || !item2 || item1->currentType != ItemsTypes::BOMB || item2->currentType == ItemsTypes::INGREDIENT) return;
  Cascade* cascade = CascadeOf(*this);
  if (!cascade) return;
  switch (item2->currentType) {
    case ItemsTypes::NONE: DestroyColor(item2->COLOR); break;
    case ItemsTypes::VERTICAL_STRIPPED:
    case ItemsTypes::HORIZONTAL_STRIPPED: cascade->SetTypeByColor(item2->COLOR, ItemsTypes::HORIZONTAL_STRIPPED); break;
    case ItemsTypes::PACKAGE: cascade->SetTypeByColor(item2->COLOR, ItemsTypes::PACKAGE); break;
    case ItemsTypes::BOMB:
      if (Square* s = square.get()) cascade->DestroyDoubleBomb(s->col);
      break;
    default: break;
  }
  item1->DestroyItem(false);
}

void Item::CheckPackageAndStripped(Item* item1, Item* item2) {
  if (!item1 || !item2 || !Striped(item1->currentType) || item2->currentType != ItemsTypes::PACKAGE) return;
  Cascade* cascade = CascadeOf(*this);
  if (!cascade) return;
  // Alternating kinds over the 3 × 3 block clear all three rows and all three columns through it.
  int sign = 1;
  for (Item* p : cascade->board().ItemsAround(item2->square.get()))
    if (p && !Sturdy(p)) {
      p->currentType = sign > 0 ? ItemsTypes::HORIZONTAL_STRIPPED : ItemsTypes::VERTICAL_STRIPPED;
      sign = -sign;
    }
  item2->DestroyPackage();
}

void Item::CheckPackageAndPackage(Item* item1, Item* item2) {
  if (!item1 || !item2 || item1->currentType != ItemsTypes::PACKAGE || item2->currentType != ItemsTypes::PACKAGE) return;
  Cascade* cascade = CascadeOf(*this);
  if (!cascade) return;
  std::vector<Item*> area;
  for (Item* p : cascade->board().ItemsAround(item2->square.get()))
    if (p) {
      std::vector<Item*> around = cascade->board().ItemsAround(p->square.get());
      area.insert(area.end(), around.begin(), around.end());
    }
  for (Item* p : area)
    if (p && !Sturdy(p)) p->DestroyItem(true, "destroy_package", false);
  item1->DestroyPackage();
  item2->DestroyPackage();
}
