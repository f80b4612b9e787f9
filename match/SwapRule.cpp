/*
 * Scores an exchange by the runs it forms at both cells plus points for special pieces; JudgeSwap
 * exchanges the two cells' items only while that scoring runs.
 */
#include "match/SwapRule.h"

#include "board/Item.h"
#include "board/Square.h"
#include "match/MatchSearch.h"

SwapJudgement JudgeExchanged(const Item& dragged, const Item& partner, Square& from, Square& to) {
  SwapJudgement j;
  j.runAtTo = static_cast<int>(match_search::FindMatchesAround(to, FindSeparating::NONE, 3).size());
  j.runAtFrom = static_cast<int>(match_search::FindMatchesAround(from, FindSeparating::NONE, 3).size());
  const bool draggedIngredient = dragged.currentType == ItemsTypes::INGREDIENT;
  const bool partnerIngredient = partner.currentType == ItemsTypes::INGREDIENT;
  const bool draggedBomb = dragged.currentType == ItemsTypes::BOMB;
  const bool partnerBomb = partner.currentType == ItemsTypes::BOMB;
  j.ingredient = draggedIngredient || partnerIngredient;
  j.worth = j.runAtTo + j.runAtFrom;
  if ((draggedBomb && !partnerIngredient) || (partnerBomb && !draggedIngredient)) ++j.worth;
  // Two bombs without runs score 1 above and 1 here, so 2; a bomb with an ingredient gets only the
  // 1 here.
  if (dragged.currentType != ItemsTypes::NONE && partner.currentType != ItemsTypes::NONE)
    j.worth = draggedIngredient && partnerIngredient ? 0 : j.worth + 1;
  return j;
}

SwapJudgement JudgeSwap(Square& from, Square& to) {
  // These copies serve the restore below. The pieces' own square links stay untouched, as the run
  // search goes by the cells.
  const engine::Ref<Item> dragged = from.item;
  const engine::Ref<Item> partner = to.item;
  to.item = dragged;
  from.item = partner;
  const SwapJudgement j = JudgeExchanged(*dragged, *partner, from, to);
  from.item = dragged;
  to.item = partner;
  return j;
}
