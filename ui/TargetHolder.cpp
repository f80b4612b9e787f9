/*
 * Keeps its object alive across scene loads; the values themselves are static.
 */
#include "ui/TargetHolder.h"

#include "platform/engine/GameObject.h"

void TargetHolder::Start() { engine::DontDestroyOnLoad(gameObject()); }
