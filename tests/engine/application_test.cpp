/*
 * Checks which addresses the application agrees to open and that a quit request reaches the
 * engine. A replaceable opener stands in for the system: OpenURL filters the address first, then
 * hands it over, and reports the opener's answer.
 */
#include <gtest/gtest.h>

#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "support/EngineTest.h"

namespace {
using namespace engine;

class ApplicationTest : public quince::test::EngineTest {
 protected:
  void SetUp() override { Application::ClearOpenedURLs(); }
  // The opener is shared by the whole process, and the test's lambda refers to its local
  // variables, so it must not outlive the test.
  void TearDown() override { Application::SetUrlOpener(nullptr); }
};

TEST_F(ApplicationTest, OnlyWebMailAndStoreAddressesAreOpened) {
  std::vector<std::string> asked;
  bool works = true;
  Application::SetUrlOpener([&](const std::string& u) {
    asked.push_back(u);
    return works;
  });
  struct Case {
    const char* url;
    bool opened;
  } cases[] = {
      {"https://example.org/privacy", true}, {"HTTP://example.org", true}, {"mailto:help@example.org", true},
      {"market://details?id=quince", true},  {"file:///etc/passwd", false}, {"javascript:alert(1)", false},
      {"", false},                           {"https://a b", false},        {"ftp://x", false},
  };
  for (const Case& c : cases) EXPECT_EQ(Application::OpenURL(c.url), c.opened) << c.url;
  // Four of the nine addresses pass; refused ones never reach the opener.
  EXPECT_EQ(asked.size(), 4u);
  EXPECT_TRUE(LogContains("Not opening \"file:///etc/passwd\""));
  // The lambda captured this by reference, so the installed opener now reports failure.
  works = false;
  EXPECT_FALSE(Application::OpenURL("https://down.example"));
  EXPECT_TRUE(LogContains("Could not open https://down.example."));
  Application::SetUrlOpener(nullptr);
  EXPECT_TRUE(Application::OpenURL("https://example.org/rate"));  // headless: logged and kept
  EXPECT_EQ(Application::openedURLs().back(), "https://example.org/rate");
}

TEST_F(ApplicationTest, QuitEndsTheLoop) {
  EXPECT_FALSE(Engine::Get().quitRequested());
  Application::Quit();
  EXPECT_TRUE(Engine::Get().quitRequested());
}

}  // namespace
