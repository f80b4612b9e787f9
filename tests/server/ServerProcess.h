/*
 * Forks, executes the server binary and reads the first line of its standard output to learn which
 * port it got, so a constructed object has a server that reported it is listening. Stop and Kill
 * both go through End, which also reaps the child.
 */
#pragma once
// quince-server as its own process, started by a test on a free loopback port; stopped with
// SIGTERM, or killed with SIGKILL to see what survives.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace quince::test {

class ServerProcess {
 public:
  // `args` besides --port 0; stderr goes to `logFile`.
  ServerProcess(std::vector<std::string> args, std::string logFile) : log_(std::move(logFile)) {
    int out[2];
    if (pipe(out) != 0) throw std::runtime_error("pipe");
    pid_ = fork();
    if (pid_ == 0) {
      dup2(out[1], 1);
      // Appending keeps the earlier log when a test starts a second server on the same file.
      const int err = ::open(log_.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
      dup2(err, 2);
      close(out[0]);
      std::vector<std::string> all{QUINCE_SERVER_BIN, "--host", "127.0.0.1", "--port", "0"};
      all.insert(all.end(), args.begin(), args.end());
      std::vector<char*> argv;
      for (auto& a : all) argv.push_back(a.data());
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      // Reached only if execv fails; _exit skips the exit handlers and buffers copied from the
      // test.
      _exit(127);
    }
    // With its own write end open, the parent would never see end of file if the child died early.
    close(out[1]);
    // "quince-server: listening on http://127.0.0.1:PORT (...)"
    std::string line;
    char c;
    while (read(out[0], &c, 1) == 1 && c != '\n') line += c;
    close(out[0]);
    const auto colon = line.rfind(':', line.find(" ("));
    if (line.find("listening on") == std::string::npos || colon == std::string::npos) {
      Kill();
      throw std::runtime_error("quince-server did not start: " + line + "\n" + Log());
    }
    port_ = std::stoi(line.substr(colon + 1));
  }
  ~ServerProcess() {
    if (pid_ > 0) Stop();
  }
  int port() const { return port_; }
  pid_t pid() const { return pid_; }
  void Stop() { End(SIGTERM); }
  void Kill() { End(SIGKILL); }
  std::string Log() const {
    std::ifstream in(log_);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

 private:
  void End(int sig) {
    // After End the pid is -1, and kill(-1) would signal every process it may reach.
    if (pid_ <= 0) return;
    kill(pid_, sig);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
  }
  std::string log_;
  pid_t pid_ = -1;
  int port_ = 0;
};

}  // namespace quince::test
