#pragma once
// Marks a jelly layer object, so a removed layer is recognised by the jelly goal.
#include "platform/engine/Component.h"

class JellyLayer : public engine::Component {};
