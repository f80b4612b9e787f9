/*
 * Applies the layer and order once, at start; later changes to sortingOrder are not carried over.
 */
#include "ui/ParticleSorting.h"

#include "platform/engine/GameObject.h"
#include "platform/render/ParticleSystem.h"

void ParticleSorting::Start() {
  if (auto* particles = GetComponent<render::ParticleSystem>()) {
    particles->sortingLayerName = "Default";
    particles->sortingOrder = sortingOrder;
  }
}
