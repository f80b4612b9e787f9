/*
 * Describes a removed object to the goals by looking at its components, with a piece taking
 * precedence over jelly.
 */
#include "session/GoalOffer.h"

#include "board/Item.h"
#include "board/JellyLayer.h"
#include "board/Square.h"
#include "session/PlainSession.h"

using Quince::Scripts::Targets::GoalOffer;

GoalOffer GoalOfferFor(const engine::GameObject* removed) {
  GoalOffer offer;
  // Set before the null check, so an offer for nothing still carries the score.
  offer.score = PlainSession::Score;
  if (!removed) return offer;
  if (const Item* piece = removed->GetComponent<Item>()) {
    offer.kind = GoalOffer::Kind::Piece;
    offer.color = piece->COLOR;
    if (piece->sprRenderer && piece->sprRenderer->sprite) offer.picture = piece->sprRenderer->sprite->name;
  } else if (removed->GetComponent<JellyLayer>() || removed->GetComponent<Square>()) {
    offer.kind = GoalOffer::Kind::Jelly;
  }
  return offer;
}
