// The quince program as a user runs it: options, exit statuses, headless pictures.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace {
namespace fs = std::filesystem;

struct Result {
  int status = -1;
  std::string out, err;
};

// Runs the built program as a separate process for each check. The scratch folder carries the test
// process's id, so test processes running side by side do not share files.
class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Found from the test binary's own place, not the current folder: a test at /b/tests/t looks
    // for /b/app/quince.
    quince = fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "app" / "quince";
    ASSERT_TRUE(fs::exists(quince)) << quince << " is not built";
    dir = fs::temp_directory_path() / ("quince-program-" + std::to_string(::getpid()));
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  // A file that cannot be opened reads as an empty string, which lets a test poll for a file that
  // does not exist yet.
  static std::string Slurp(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Runs quince with `args` (shell words) and no display.
  Result Run(const std::string& args) {
    // The paths are quoted and `args` is not, so the shell splits it into words; a path inside
    // `args` needs quotes of its own. The dummy audio driver spares the run a sound device.
    const std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy '" +
                            quince.string() + "' " + args + " >'" + (dir / "out").string() + "' 2>'" +
                            (dir / "err").string() + "'";
    Result r;
    // The call returns a wait status, not the exit code: on Linux an exit with 2 arrives as 512.
    // It returns after the command has ended, so both output files are complete when read.
    const int raw = std::system(cmd.c_str());
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.out = Slurp(dir / "out");
    r.err = Slurp(dir / "err");
    return r;
  }
  fs::path quince, dir;
};

TEST_F(ProgramTest, BadOptionsPrintUsageAndExitWith2) {
  for (const char* args : {"--bogus", "--seconds -1", "--seconds soon", "--size 0x10", "--size 540", "--size 9000x100",
                           "--seed x", "--headless extra", "--screenshot"}) {
    const Result r = Run(args);
    EXPECT_EQ(r.status, 2) << args;
    EXPECT_NE(r.err.find("Usage: quince"), std::string::npos) << args << ": " << r.err;
  }
  // Numbers out of range are named as such, in a short line, whatever their spelling.
  for (const char* args : {"--seconds nan", "--seconds 1e308", "--seconds -1", "--seconds inf", "--ad-fill nan",
                           "--ad-latency nan", "--ad-fill 1.5"}) {
    const Result r = Run(args);
    EXPECT_EQ(r.status, 2) << args;
    // The length is checked on the first line alone, as more text may follow it. The limit catches
    // a number echoed in full: 1e308 written out has 309 digits.
    const std::string first = r.err.substr(0, r.err.find('\n'));
    EXPECT_NE(first.find("expected a number from"), std::string::npos) << args << ": " << first;
    EXPECT_LT(first.size(), 160u) << args;
  }
  // An endless device, a missing path and a text file. The first has no end of file, so reading it
  // whole would not finish.
  for (const char* font : {"/dev/zero", "/nonexistent.ttf", "/etc/hostname"}) {
    const Result r = Run(std::string("--headless --seconds 0 --data-dir '") + (dir / "fonts").string() + "' --font " + font);
    EXPECT_EQ(r.status, 2) << font;
    EXPECT_NE(r.err.find(font), std::string::npos) << r.err;
  }
  const Result help = Run("--help");
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("--screenshot"), std::string::npos);
}

// Covers options of the program, a sub-command's name, a sub-command's own option and an option
// with its value attached by "=". The last row guards the other side: a name far from all others
// must get no suggestion.
TEST_F(ProgramTest, MistypedNamesSuggestTheNearest) {
  const struct {
    const char* args;
    const char* hint;  // nullptr: nothing is near enough to suggest
  } cases[] = {
      {"--levle 3", "did you mean --level?"},
      {"--screnshot x.png", "did you mean --screenshot?"},
      {"--headles=1", "did you mean --headless?"},
      {"smi x.json", "did you mean sim?"},
      {"bot --level 2 --rnus 5", "did you mean --runs?"},  // the sub-command's own options
      {"--zzzzzz", nullptr},
  };
  for (const auto& c : cases) {
    const Result r = Run(c.args);
    EXPECT_EQ(r.status, 2) << c.args;
    if (c.hint)
      EXPECT_NE(r.err.find(c.hint), std::string::npos) << c.args << ": " << r.err;
    else
      EXPECT_EQ(r.err.find("did you mean"), std::string::npos) << c.args << ": " << r.err;
  }
  const Result version = Run("--version");
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out.rfind("quince ", 0), 0u) << version.out;
}

TEST_F(ProgramTest, HeadlessWritesAPictureOfTheLastFrame) {
  // Neither the data folder nor its parent exists yet, so the run has to make both.
  const fs::path png = dir / "out.png", data = dir / "data" / "player";
  const Result r = Run("--headless --seconds 0.5 --seed 7 --size 270x480 --screenshot '" + png.string() +
                       "' --data-dir '" + data.string() + "'");
  ASSERT_EQ(r.status, 0) << r.err;
  std::ifstream in(png, std::ios::binary);
  // A PNG starts with 8 signature bytes, then the IHDR chunk's length and type, 4 bytes each; the
  // width is at bytes 16 to 19 and the height at 20 to 23. The two low bytes are enough here: 270
  // is 1 * 256 + 14.
  unsigned char h[24] = {};
  in.read(reinterpret_cast<char*>(h), sizeof h);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(h + 1), 3), "PNG");
  EXPECT_EQ((h[18] << 8) | h[19], 270);  // IHDR width and height, big-endian
  EXPECT_EQ((h[22] << 8) | h[23], 480);
  EXPECT_TRUE(fs::is_directory(data));
  EXPECT_FALSE(fs::exists(png.string() + ".tmp"));
}

// Two copies on one data folder would each write their own record over the other's: the second
// says the game runs and stops; once the first is gone (even killed) the folder is free again.
TEST_F(ProgramTest, ASecondCopyOnTheSameDataFolderSaysTheGameIsRunning) {
  const fs::path data = dir / "shared";
  // The shell starts the game in the background and prints its process id. The game's own output
  // is sent away so that the id is all that comes through the pipe. `env` replaces itself with the
  // game, so the id is the game's own and can be compared with the lock file.
  const std::string start = "env -u DISPLAY -u WAYLAND_DISPLAY SDL_AUDIODRIVER=dummy '" + quince.string() +
                            "' --headless --seconds 86400 --data-dir '" + data.string() + "' >/dev/null 2>&1 & echo $!";
  FILE* shell = ::popen(start.c_str(), "r");
  ASSERT_TRUE(shell);
  char line[32] = {};
  const bool read = std::fgets(line, sizeof line, shell) != nullptr;
  ::pclose(shell);
  ASSERT_TRUE(read);
  const pid_t first = static_cast<pid_t>(std::atol(line));
  ASSERT_GT(first, 0);
  // A failed ASSERT leaves the test at once; without this the first copy would go on for its 86400
  // seconds, a whole day.
  struct Stop {
    pid_t pid;
    ~Stop() { ::kill(pid, SIGKILL); }
  } stop{first};
  // Waits up to 600 * 50 ms, 30 seconds, until the file holds exactly this id. Starting the second
  // copy earlier could let it take the folder first.
  for (int i = 0; i < 600 && Slurp(data / "running.lock") != std::to_string(first); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ASSERT_EQ(Slurp(data / "running.lock"), std::to_string(first)) << "the first copy did not start";

  const Result second = Run("--headless --seconds 0 --data-dir '" + data.string() + "'");
  EXPECT_EQ(second.status, 1);
  EXPECT_NE(second.err.find("already running"), std::string::npos) << second.err;
  EXPECT_NE(second.err.find(std::to_string(first)), std::string::npos) << second.err;

  ::kill(first, SIGKILL);
  auto held = [&] {  // by the killed copy, until the system has closed its files
    // Tries the lock without waiting. If the try succeeds, closing the descriptor gives the lock
    // back, so the probe does not block the next run. A file that cannot be opened counts as free.
    const int fd = ::open((data / "running.lock").c_str(), O_RDONLY);
    const bool busy = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    if (fd >= 0) ::close(fd);
    return busy;
  };
  for (int i = 0; i < 200 && held(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  const Result after = Run("--headless --seconds 0 --data-dir '" + data.string() + "'");
  EXPECT_EQ(after.status, 0) << after.err;
}

// The XDG rules: a relative XDG_DATA_HOME is ignored (it would follow the current folder).
TEST_F(ProgramTest, ARelativeXdgDataHomeIsIgnored) {
  // HOME points into the scratch folder so that the fallback location can be checked without
  // touching the user's own data. `work` is the current folder, where a relative path would have
  // ended up.
  const fs::path home = dir / "home", work = dir / "work";
  fs::create_directories(home);
  fs::create_directories(work);
  const std::string cmd = "cd '" + work.string() + "' && env -u DISPLAY -u WAYLAND_DISPLAY SDL_AUDIODRIVER=dummy HOME='" +
                          home.string() + "' XDG_DATA_HOME=relative '" + quince.string() +
                          "' --headless --seconds 0 >/dev/null 2>'" + (dir / "err").string() + "'";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << Slurp(dir / "err");
  EXPECT_FALSE(fs::exists(work / "relative"));
  EXPECT_TRUE(fs::is_directory(home / ".local" / "share" / "Quince" / "quince"));
  EXPECT_NE(Slurp(dir / "err").find("XDG_DATA_HOME \"relative\" is not an absolute path"), std::string::npos);
}

TEST_F(ProgramTest, FailuresSayWhatWentWrong) {
  // A folder of its own: the per-user one may be in use by a copy of the game (one per folder).
  const std::string own = " --data-dir '" + (dir / "own").string() + "'";
  // No --headless here, and Run has removed the display variables, so a window cannot open; the
  // message has to point to the option that works without one.
  const Result window = Run("--seconds 1" + own);
  EXPECT_EQ(window.status, 1);
  EXPECT_NE(window.err.find("no display"), std::string::npos) << window.err;
  EXPECT_NE(window.err.find("--headless"), std::string::npos);

  const Result shot = Run("--headless --seconds 0.1 --screenshot '" + (dir / "missing" / "x.png").string() + "'" + own);
  EXPECT_EQ(shot.status, 1);
  EXPECT_NE(shot.err.find("was not written"), std::string::npos) << shot.err;

  // A regular file stands where the data folder should be, so the folder can be neither made nor
  // used.
  std::ofstream(dir / "file") << "x";
  const Result data = Run("--headless --seconds 0.1 --data-dir '" + (dir / "file").string() + "'");
  EXPECT_EQ(data.status, 1);
  EXPECT_NE(data.err.find("cannot use data folder"), std::string::npos) << data.err;

  const Result font = Run("--headless --seconds 0.1 --font '" + (dir / "nofont.ttf").string() + "'" + own);
  EXPECT_EQ(font.status, 2);
  EXPECT_NE(font.err.find("not found"), std::string::npos);
}

TEST_F(ProgramTest, GalleryWritesEveryScreenItListsAndNoErrors) {
  const fs::path shots = dir / "shots";
  const Result r = Run("gallery '" + shots.string() + "'");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "") << "no screen logs an error";
  std::ifstream index(shots / "index.md");
  int listed = 0;
  for (std::string line; std::getline(index, line);) {
    // Entries look like "- `map.png` caption"; other lines are skipped. The name starts at index 3
    // and the closing backtick is at 10, so 7 characters are taken.
    if (line.rfind("- `", 0) != 0) continue;
    const std::string file = line.substr(3, line.find('`', 3) - 3);
    EXPECT_TRUE(fs::is_regular_file(shots / file)) << line;
    // The marks around the name take 4 characters, so more than 8 beyond it leaves at least 5 for
    // the caption and its separator.
    EXPECT_GT(line.size(), file.size() + 8) << "a caption: " << line;
    ++listed;
  }
  int pictures = 0;
  // The loop above shows that listed files exist; equal counts also catch a picture that was
  // written but left out of the index.
  for (const auto& entry : fs::directory_iterator(shots)) pictures += entry.path().extension() == ".png";
  EXPECT_EQ(listed, pictures);
  EXPECT_GE(listed, 10);

  // The message has to name the unknown entry itself, although another name stands before it in
  // the list.
  const Result unknown = Run("gallery '" + shots.string() + "' --only map,nope");
  EXPECT_EQ(unknown.status, 2);
  EXPECT_NE(unknown.err.find("no screen named \"nope\""), std::string::npos) << unknown.err;
}

}  // namespace
