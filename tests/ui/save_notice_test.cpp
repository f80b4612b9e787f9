/*
 * Checks that failed saves bring up one notice, which hides itself after a few seconds and returns
 * only for a new run of failures. SaveStatus outlives a single test, so the fixture clears it
 * before and after.
 */
#include <gtest/gtest.h>

#include "platform/engine/GameObject.h"
#include "platform/engine/SaveStatus.h"
#include "platform/engine/Time.h"
#include "support/EngineTest.h"
#include "ui/SaveNotice.h"

namespace quince::test {
namespace {

using engine::SaveStatus;

class SaveNoticeTest : public EngineTest {
 protected:
  SaveNoticeTest() { SaveStatus::ResetForTesting(); }
  ~SaveNoticeTest() override { SaveStatus::ResetForTesting(); }
  // False also when no notice has been made yet, so it can be asked at any time.
  bool Shown() { return SaveNotice::Instance && SaveNotice::Instance->panel->activeSelf(); }
};

TEST_F(SaveNoticeTest, ToldOncePerRunOfFailuresForAFewSecondsEvenWhenPaused) {
  EnsureSaveNotice();
  EnsureSaveNotice();  // one notice only
  StepFrames(1);
  EXPECT_EQ(engine::GameObject::Find("SaveNotice"), SaveNotice::Instance->gameObject());
  EXPECT_FALSE(Shown());

  SaveStatus::Report("the record", false, "disk full");
  engine::Time::SetTimeScale(0);  // the pause popup is open
  StepFrames(1);
  EXPECT_TRUE(Shown());
  // Time scale is 0 here, so the notice must count real seconds to go away.
  StepSeconds(4.2);
  EXPECT_FALSE(Shown());
  engine::Time::SetTimeScale(1);

  SaveStatus::Report("preferences", false, "disk full");  // still the same run of failures
  StepFrames(2);
  EXPECT_FALSE(Shown());

  // Both things that failed must be saved again before the run ends; only then does a new failure
  // show the notice.
  SaveStatus::Report("the record", true);
  SaveStatus::Report("preferences", true);
  SaveStatus::Report("the record", false, "read-only");
  StepFrames(1);
  EXPECT_TRUE(Shown());
}

}  // namespace
}  // namespace quince::test
