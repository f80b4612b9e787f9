// Boosts: instant ones, the tapped-piece ones, the before-level ones, the button logic and the shop.
#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "session/SessionFixture.h"
#include "ui/popups/PopupSupport.h"
#include "ui/shop/BoostShop.h"

namespace quince::test {
namespace {
using engine::GameObject;

// Takes boosts from button to board in a running level: the instant ones, those that wait for a
// tapped piece, those chosen before the level, and the shop behind an empty stock. Tests write the
// stock straight into the record and step a frame so that the buttons read it, then press with
// ActivateBoost. An instant boost is spent by the press, a tapped-piece boost becomes active and
// is spent on the tap, and a before-level boost only raises a counter that SetPreBoosts later
// turns into pieces. The last group lets the effects run out and checks the settled board.
int CountKind(ItemsTypes kind) {
  int n = 0;
  // Each piece counts once, under its pending kind if it has one: a plain piece with nextType
  // PACKAGE is a PACKAGE here and no longer a NONE.
  for (GameObject* go : GameObject::FindGameObjectsWithTag("Item"))
    if (Item* p = go->GetComponent<Item>())
      n += (p->nextType != ItemsTypes::NONE ? p->nextType : p->currentType) == kind;
  return n;
}

class BoostTest : public SessionTest {
 protected:
  // Leaves the level in Playing. A test that changes the stock afterwards has to step another
  // frame before it presses a button.
  void Play(const std::string& limit = "0/20", const std::string& rows = "") {
    Build();
    UseLevel(SmallLevel(limit, rows));
    StartLevel();
    StepFrames(1);  // the buttons read the stock
  }
  // Stops at the open popup without starting the level, so that boosts can be selected first; the
  // test calls StartLevel itself.
  void OpenLevelPopup() {
    Build();
    UseLevel(SmallLevel());
    popup_support::Global("MenuPlay")->SetActive(true);
    // Selections count from the end of the popup's show, which clears earlier ones.
    StepSeconds(0.5);
  }
};

struct InstantCase {
  const char* limit;
  BoostType type;
  // The limit set just before the press and the one expected right after it, in moves or seconds.
  int left, after;
};

class InstantBoostTest : public BoostTest, public ::testing::WithParamInterface<InstantCase> {};

TEST_P(InstantBoostTest, AddsToTheLimitAndIsSpent) {
  const InstantCase& c = GetParam();
  Play(c.limit);
  SetStock(c.type, 2);
  StepFrames(1);
  // Set after the start so that the sum is exact: 3 moves + 5 = 8, or 12 seconds + 30 = 42.
  lm->Limit = c.left;
  InPlayButton(c.type)->ActivateBoost();
  EXPECT_EQ(lm->Limit, c.after);
  EXPECT_EQ(Progress().BoostStock(c.type), 1);
  // An instant boost never stays active, so no other button is left locked waiting for it.
  EXPECT_EQ(lm->ActiveBoostType(), BoostType::None);
  for (const auto& b : InPlayButtons()) EXPECT_FALSE(b->IsLocked());
}

INSTANTIATE_TEST_SUITE_P(Cases, InstantBoostTest,
                         ::testing::Values(InstantCase{"0/20", BoostType::ExtraMoves, 3, 8},
                                           InstantCase{"1/60", BoostType::ExtraTime, 12, 42}),
                         [](const ::testing::TestParamInfo<InstantCase>& p) {
                           // The names must be unique and made of letters, digits or underscores,
                           // as GoogleTest demands of parameter names.
                           return std::string(p.param.type == BoostType::ExtraMoves ? "ExtraMoves" : "ExtraTime");
                         });

TEST_F(BoostTest, PressingTheActiveBoostAgainPutsItBackUnspent) {
  Play();
  SetStock(BoostType::Bomb, 1);
  StepFrames(1);
  BoostIcon* bomb = InPlayButton(BoostType::Bomb);
  bomb->ActivateBoost();
  EXPECT_EQ(lm->ActiveBoostType(), BoostType::Bomb);
  EXPECT_FALSE(bomb->IsLocked());
  EXPECT_TRUE(InPlayButton(BoostType::Hand)->IsLocked());
  // A locked button does nothing.
  SetStock(BoostType::Hand, 1);
  StepFrames(1);
  InPlayButton(BoostType::Hand)->ActivateBoost();
  EXPECT_EQ(lm->ActiveBoostType(), BoostType::Bomb);
  bomb->ActivateBoost();
  EXPECT_EQ(lm->ActiveBoostType(), BoostType::None);
  // Activation takes nothing from the stock, which is why putting the boost back needs no refund.
  EXPECT_EQ(Progress().BoostStock(BoostType::Bomb), 1);
  EXPECT_FALSE(InPlayButton(BoostType::Hand)->IsLocked());
}

// The tap hands over at once: the boost is inactive and spent while the effect still runs, and
// dragging stays blocked meanwhile. The tapped piece must not end up held as the start of a swap.
TEST_F(BoostTest, BombTapStartsTheEffectAndSpendsTheBoost) {
  Play();
  SetStock(BoostType::Bomb, 1);
  StepFrames(1);
  InPlayButton(BoostType::Bomb)->ActivateBoost();
  PointerDown(ScreenOf(2, 2));
  PointerUp(ScreenOf(2, 2));
  EXPECT_TRUE(lm->DragBlocked());
  EXPECT_EQ(lm->ActiveBoostType(), BoostType::None);
  EXPECT_EQ(Progress().BoostStock(BoostType::Bomb), 0);
  EXPECT_NE(lm->swapInput->Held(), lm->board->GetSquare(2, 2)->item.get());
  bool effect = false;
  for (const auto& obj : engine::Engine::Get().objects()) effect |= obj && obj->name() == "bomb";
  EXPECT_TRUE(effect);
  // The effect ends by itself and hands the board to the match search.
  StepSeconds(1.5);
  // Objects already marked for destruction may still be in the list, so they count as gone.
  for (const auto& obj : engine::Engine::Get().objects())
    EXPECT_FALSE(obj && obj->name() == "bomb" && !obj->destroyPending());
}

TEST_F(BoostTest, TappedPieceBoostsPassOverColourBombs) {
  Play();
  SetStock(BoostType::Bomb, 1);
  StepFrames(1);
  Item* piece = lm->board->GetSquare(1, 1)->item.get();
  piece->currentType = piece->debugType = ItemsTypes::BOMB;
  InPlayButton(BoostType::Bomb)->ActivateBoost();
  // There is no release here, so the held piece can still be seen. The boost stays active for a
  // tap on another piece.
  PointerDown(ScreenOf(1, 1));
  EXPECT_EQ(lm->swapInput->Held(), piece) << "a normal drag";
  EXPECT_EQ(lm->ActiveBoostType(), BoostType::Bomb);
  EXPECT_FALSE(lm->DragBlocked());
}

TEST_F(BoostTest, EmptyStockShowsThePlusAndOpensTheShopWithItsPacks) {
  Play();
  SetStock(BoostType::Bomb, 0);
  StepFrames(1);
  BoostIcon* bomb = InPlayButton(BoostType::Bomb);
  EXPECT_TRUE(bomb->transform().Find("Indicator/Plus")->gameObject()->activeSelf());
  bomb->ActivateBoost();
  EXPECT_EQ(lm->ActiveBoostType(), BoostType::None);
  ASSERT_TRUE(Shown("BoostShop"));
  GameObject* shop = popup_support::Global("BoostShop");
  // The products are indexed by the enum's value, so their order has to follow BoostType.
  const BoostProduct& product = shop->GetComponent<BoostShop>()->boostProducts[static_cast<int>(BoostType::Bomb)];
  // Pack objects are numbered from 1 and the arrays from 0: BuyBoost1 shows count[0] and
  // GemPrices[0].
  for (int i = 1; i <= 3; ++i) {
    auto text = [&](const char* part) {
      return shop->transform().Find("Image/BuyBoost" + std::to_string(i) + "/" + part)->gameObject()->GetComponent<render::Text>()->text;
    };
    EXPECT_EQ(text("Count"), "x" + std::to_string(product.count[static_cast<std::size_t>(i - 1)]));
    EXPECT_EQ(text("Price"), std::to_string(product.GemPrices[static_cast<std::size_t>(i - 1)]));
  }
}

// Tries the second pack one gem short, then with four gems more than its price. The first try must
// leave gems and stock alone and open the gem shop; the second leaves exactly 4 gems, adds the
// pack's count and closes the shop.
TEST_F(BoostTest, BuyingAPackPaysGemsOrOpensTheGemShop) {
  Play();
  auto* shop = popup_support::Global("BoostShop")->GetComponent<BoostShop>();
  // Chooses which boost the packs sell; without it the prices read below could belong to another
  // boost than the one bought.
  shop->SetBoost(BoostType::Hand);
  GameObject* pack = shop->transform().Find("Image/BuyBoost2")->gameObject();
  const int price = shop->boostProducts[static_cast<int>(BoostType::Hand)].GemPrices[1];
  const int count = shop->boostProducts[static_cast<int>(BoostType::Hand)].count[1];
  Progress().SetGemsUnsaved(price - 1);
  shop->BuyBoost(pack);
  EXPECT_TRUE(Shown("GemsShop"));
  EXPECT_EQ(Progress().gems(), price - 1);
  EXPECT_EQ(Progress().BoostStock(BoostType::Hand), 0);
  Progress().SetGemsUnsaved(price + 4);
  shop->BuyBoost(pack);
  EXPECT_EQ(Progress().gems(), 4);
  EXPECT_EQ(Progress().BoostStock(BoostType::Hand), count);
  EXPECT_FALSE(Shown("BoostShop"));
  // A pack whose labels are damaged sells nothing.
  pack->transform().Find("Price")->gameObject()->GetComponent<render::Text>()->text = "free";
  // The sale reads the pack's label, and "free" is not a number. The log line tells this refusal
  // from one for lack of gems.
  shop->BuyBoost(pack);
  EXPECT_EQ(Progress().BoostStock(BoostType::Hand), count);
  EXPECT_TRUE(LogContains("nothing is sold"));
}

// Both selections ask for 5 pieces. Full counts of 5 packages and 5 striped pieces on the 25-cell
// board are possible only if no piece was picked twice.
TEST_F(BoostTest, BeforeLevelBoostsAreSelectedAndPlacedOnDistinctPieces) {
  OpenLevelPopup();
  SetStock(BoostType::Packages, 1);
  SetStock(BoostType::Stripes, 2);
  StepFrames(1);
  LevelPopupButton(BoostType::Packages)->ActivateBoost();
  LevelPopupButton(BoostType::Stripes)->ActivateBoost();
  EXPECT_TRUE(LevelPopupButton(BoostType::Packages)->check);
  EXPECT_EQ(lm->BoostPackage, 5);
  EXPECT_EQ(lm->BoostStriped, 5);
  StartLevel();
  lm->SetPreBoosts();
  EXPECT_EQ(CountKind(ItemsTypes::PACKAGE), 5);
  // A striped piece may point either way, so only the sum of both kinds is fixed.
  EXPECT_EQ(CountKind(ItemsTypes::VERTICAL_STRIPPED) + CountKind(ItemsTypes::HORIZONTAL_STRIPPED), 5);
  EXPECT_EQ(Progress().BoostStock(BoostType::Packages), 0);
  // One unit pays for the whole selection, not one per piece: 2 becomes 1 although five pieces
  // changed.
  EXPECT_EQ(Progress().BoostStock(BoostType::Stripes), 1);
  EXPECT_EQ(lm->BoostPackage, 0);
  EXPECT_EQ(lm->BoostStriped, 0);
  // Placed once: a second call has nothing to do.
  lm->SetPreBoosts();
  EXPECT_EQ(Progress().BoostStock(BoostType::Stripes), 1);
}

// A colour bomb selection asks for a single piece. The second press takes the counter back to 0,
// so starting the level places nothing and the stock stays at 1.
TEST_F(BoostTest, DeselectingABeforeLevelBoostSpendsNothing) {
  OpenLevelPopup();
  SetStock(BoostType::Colorful_bomb, 1);
  StepFrames(1);
  BoostIcon* bomb = LevelPopupButton(BoostType::Colorful_bomb);
  bomb->ActivateBoost();
  EXPECT_EQ(lm->BoostColorfullBomb, 1);
  EXPECT_TRUE(bomb->transform().Find("Indicator/Image/Check")->gameObject()->activeSelf());
  bomb->ActivateBoost();
  EXPECT_EQ(lm->BoostColorfullBomb, 0);
  EXPECT_FALSE(bomb->check);
  StartLevel();
  lm->SetPreBoosts();
  EXPECT_EQ(CountKind(ItemsTypes::BOMB), 0);
  EXPECT_EQ(Progress().BoostStock(BoostType::Colorful_bomb), 1);
}

TEST_F(BoostTest, FewerPlainPiecesThanAskedConvertsAllOfThem) {
  Build();
  UseLevel("MODE 0\nSIZE 2/2\nLIMIT 0/20\nCOLOR LIMIT 5\nSTARS 100/200/300\n11 11\n11 00\n");
  SetStock(BoostType::Packages, 1);
  StartLevel();
  // Sets the counter directly instead of through the popup. The 2 × 2 level has one empty cell, so
  // 5 are asked for but only 3 pieces exist; all three convert and the search must still end.
  lm->BoostPackage = 5;
  lm->SetPreBoosts();
  EXPECT_EQ(CountKind(ItemsTypes::PACKAGE), 3);
  EXPECT_EQ(CountKind(ItemsTypes::NONE), 0);
}

}  // namespace
}  // namespace quince::test

namespace quince::test {
namespace {

// A 5 × 5 board without lines whose only move is in the bottom row.
void LayNoLineBoard(LevelManager& lm) {
  // Indexed row first, while GetSquare takes the column first. Swapping columns 2 and 3 of the
  // last row turns 3 3 0 3 2 into 3 3 3 0 2, a line of three.
  const int colours[5][5] = {{0, 1, 2, 3, 4}, {2, 3, 4, 0, 1}, {4, 0, 1, 2, 3}, {1, 2, 3, 4, 0}, {3, 3, 0, 3, 2}};
  for (int r = 0; r < 5; ++r)
    for (int c = 0; c < 5; ++c) lm.board->GetSquare(c, r)->item->SetColor(colours[r][c]);
}

class BoostPlayTest : public SessionTest {
 protected:
  void Play() {
    Build();
    UseLevel(SmallLevel());
    StartLevel();
    StepFrames(1);
  }
  // Waits for both conditions, since the board can be free to drag while pieces are still falling.
  bool Settled() { return StepUntil([&] { return !lm->DragBlocked() && lm->IsAllItemsFallDown(); }, 10); }
};

TEST_F(BoostPlayTest, BombDestroysTheTappedPieceAndTheBoardRefills) {
  Play();
  SetStock(BoostType::Bomb, 1);
  StepFrames(1);
  // A Ref, not a plain pointer, so that it reads false once the piece is destroyed, even though a
  // new piece fills the square.
  engine::Ref<Item> target = lm->board->GetSquare(2, 2)->item;
  InPlayButton(BoostType::Bomb)->ActivateBoost();
  PointerDown(ScreenOf(2, 2));
  PointerUp(ScreenOf(2, 2));
  ASSERT_TRUE(lm->DragBlocked());
  StepSeconds(1.0);
  ASSERT_TRUE(Settled());
  EXPECT_FALSE(target) << "the tapped piece is gone";
  EXPECT_NE(lm->board->GetSquare(2, 2)->item.get(), nullptr) << "refilled";
  EXPECT_EQ(Progress().BoostStock(BoostType::Bomb), 0);
  EXPECT_EQ(lm->GameStatus, GameState::Playing);
}

TEST_F(BoostPlayTest, ColourChangeRecoloursAroundTheTappedPiece) {
  Play();
  // One colour everywhere but in the middle: the boost has to pick other colours around it.
  for (int r = 0; r < 5; ++r)
    for (int c = 0; c < 5; ++c) lm->board->GetSquare(c, r)->item->SetColor((r + c) % 2 ? 1 : 2);
  SetStock(BoostType::Random_color, 1);
  StepFrames(1);
  // The nine pieces of the 3 × 3 block centred on the tapped cell (2, 2).
  std::vector<engine::Ref<Item>> around;
  for (int r = 1; r <= 3; ++r)
    for (int c = 1; c <= 3; ++c) around.emplace_back(lm->board->GetSquare(c, r)->item);
  std::vector<int> before;
  for (const auto& p : around) before.push_back(p->COLOR);
  InPlayButton(BoostType::Random_color)->ActivateBoost();
  PointerDown(ScreenOf(2, 2));
  PointerUp(ScreenOf(2, 2));
  StepSeconds(0.85);  // the effect has ended; lines it made are not cleared yet
  int changed = 0;
  // A piece that is already gone counts as unchanged, so only a recoloured piece still on the
  // board passes.
  for (std::size_t i = 0; i < around.size(); ++i) changed += around[i] && around[i]->COLOR != before[i];
  EXPECT_GT(changed, 0);
  ASSERT_TRUE(Settled());
  EXPECT_EQ(Progress().BoostStock(BoostType::Random_color), 0);
}

TEST_F(BoostPlayTest, HandMakesTheNextSwapFreeAndIsSpent) {
  Play();
  // A small random board may have no move and be reshuffled first; lay ours once play is steady.
  for (int attempt = 0; attempt < 3; ++attempt) {
    ASSERT_TRUE(StepUntil([&] { return lm->GameStatus == GameState::Playing && !lm->DragBlocked(); }, 10));
    LayNoLineBoard(*lm);
    StepSeconds(1.2);
    // The laid board is kept only if play is still steady after the wait; otherwise it is laid
    // again, up to three times.
    if (lm->GameStatus == GameState::Playing && !lm->DragBlocked()) break;
  }
  SetStock(BoostType::Hand, 1);
  StepFrames(1);
  const int moves = lm->Limit;
  InPlayButton(BoostType::Hand)->ActivateBoost();
  ASSERT_EQ(lm->ActiveBoostType(), BoostType::Hand);
  // Swapping (1, 1) with (2, 1) makes the row 2 4 3 0 1 and lines up nothing in either column, so
  // only the boost can make the swap stand.
  Item* moved = lm->board->GetSquare(1, 1)->item.get();
  const engine::Vec2 from = ScreenOf(1, 1), to = ScreenOf(2, 1);
  PointerDown(from);
  // Half the way to the neighbouring cell is enough of a drag to swap.
  PointerMove(from + (to - from) * 0.5f);
  PointerUp(from + (to - from) * 0.5f);
  ASSERT_TRUE(Settled());
  EXPECT_EQ(lm->board->GetSquare(2, 1)->item.get(), moved) << "the swap stood without a line";
  // A free swap costs no move and leaves moveID at 0 as well.
  EXPECT_EQ(lm->Limit, moves);
  EXPECT_EQ(lm->moveID, 0);
  EXPECT_EQ(lm->ActiveBoostType(), BoostType::None);
  EXPECT_EQ(Progress().BoostStock(BoostType::Hand), 0);
}

}  // namespace
}  // namespace quince::test
