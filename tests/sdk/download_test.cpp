// Downloads against a web server on the loopback address that the test starts and stops.
#include <gtest/gtest.h>

#include <fstream>

#include "CloudTestSupport.h"
#include "LoopbackServer.h"
#include "platform/sdk/Download.h"

namespace quince::test {
namespace {

class DownloadTest : public CloudTest {
 protected:
  // Waits for the downloads to end, so the returned task is already completed, by success or by
  // fault. The caller decides which of the two it expects.
  engine::Task<std::string> Fetch(const std::string& url, sdk::DownloadLimits limits = {}) {
    auto task = sdk::DownloadAsync(url, limits);
    sdk::WaitForDownloads();
    EXPECT_TRUE(task.IsCompleted());
    return task;
  }
  LoopbackServer server;
};

TEST_F(DownloadTest, BringsTheBytesOfAPictureAndOfAFile) {
  // The length is given because it is 8 signature bytes plus 17 of text, 25 in all, without the
  // closing null.
  const std::string png("\x89PNG\r\n\x1a\nrest of a picture", 25);
  server.Add("/pic.png", {200, png});
  auto web = Fetch(server.Url("/pic.png"));
  ASSERT_TRUE(web.IsCompletedSuccessfully()) << web.Error();
  EXPECT_EQ(web.Result(), png);

  const auto file = dataDir / "local.png";
  // The temporary stream closes at the end of this statement, so the file is fully written before
  // it is fetched. Binary mode keeps the line-ending bytes as they are.
  std::ofstream(file, std::ios::binary) << png;
  auto local = Fetch("file://" + file.string());
  ASSERT_TRUE(local.IsCompletedSuccessfully()) << local.Error();
  EXPECT_EQ(local.Result(), png);
  // The install's own addresses, which do not name the folder the game is installed in.
  auto data = Fetch("data://local.png");
  ASSERT_TRUE(data.IsCompletedSuccessfully()) << data.Error();
  EXPECT_EQ(data.Result(), png);
  EXPECT_TRUE(Fetch("resource://Sprites/Avatars/mira.svg").IsCompletedSuccessfully());
  // A path that climbs out of the folder is refused at once: the task is faulted with no wait.
  EXPECT_TRUE(sdk::DownloadAsync("data://../outside.png").IsFaulted());
}

TEST_F(DownloadTest, FailuresFaultWithTheReason) {
  server.Add("/slow", {200, "late", std::chrono::milliseconds(2000)});
  server.Add("/big", {200, std::string(64 * 1024, 'x')});
  server.Add("/error", {500, "broken"});
  // Allows 16384 bytes and 300 ms. "/big" sends 65536 bytes and "/slow" answers after 2000 ms, so
  // each breaks just one limit.
  const sdk::DownloadLimits tight{16 * 1024, std::chrono::milliseconds(300)};
  struct Case {
    std::string url;
    std::string reason;
  } cases[] = {
      {server.Url("/missing"), "HTTP 404"},
      {server.Url("/error"), "HTTP 500"},
      {server.Url("/slow"), "no answer within 300 ms"},
      {server.Url("/big"), "larger than 16384 bytes"},
      {"ftp://127.0.0.1/x.png", "failed"},
      {"file:///no/such/file.png", "failed"},
  };
  for (const Case& c : cases) {
    auto t = Fetch(c.url, tight);
    EXPECT_TRUE(t.IsFaulted()) << c.url;
    EXPECT_NE(t.Error().find(c.reason), std::string::npos) << c.url << ": " << t.Error();
  }
}

TEST_F(DownloadTest, TheAnswerArrivesOnTheMainThreadAtTheNextFrame) {
  server.Add("/a", {200, "abc"});
  std::string got;
  sdk::DownloadAsync(server.Url("/a")).ContinueWithOnMainThread([&](const engine::Task<std::string>& t) {
    got = t.Result();
  });
  sdk::WaitForDownloads();
  // The download is finished by now, but its continuation still waits for a frame.
  EXPECT_EQ(got, "");
  StepFrames(1);
  EXPECT_EQ(got, "abc");
}

}  // namespace
}  // namespace quince::test
