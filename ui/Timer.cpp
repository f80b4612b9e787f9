/*
 * A coroutine steps the counter after 0.1 s and then every timetoload seconds.
 */
#include "ui/Timer.h"

#include <string>

void timer::Start() { StartCoroutine(Repeat()); }

engine::Routine timer::Repeat() {
  co_await engine::WaitForSeconds(0.1f);
  while (true) {
    AdText();
    co_await engine::WaitForSeconds(timetoload);
  }
}

void timer::AdText() {
  // The coroutine never ends; from 100 on, its calls just stop here.
  if (increament >= 100) return;
  ++increament;
  if (increamentTxt) increamentTxt->text = std::to_string(increament);
}
