#pragma once
// A PostgreSQL cluster of its own for tests and the load benchmark: made with initdb in a temporary
// folder, run as an unprivileged user (the "postgres" account when we are root), listening on a
// free loopback port only, stopped and removed at the end. Anything that keeps it from starting
// throws, with the server's log: a test that needs PostgreSQL fails, it never skips.
#include <fcntl.h>
#include <libpq-fe.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

namespace quince::test {

class PgCluster {
 public:
  // `durable`: fsync as a production server would (the benchmark); tests run without it.
  explicit PgCluster(bool durable = false) {
    const std::string bin = BinDir();
    char tmpl[] = "/tmp/quince-pg-XXXXXX";
    if (!mkdtemp(tmpl)) throw std::runtime_error("no temporary folder for PostgreSQL");
    dir_ = tmpl;
    if (geteuid() == 0) {
      const passwd* pw = getpwnam("postgres");
      if (!pw) throw std::runtime_error("running as root, but there is no \"postgres\" account to run PostgreSQL as");
      if (chown(dir_.c_str(), pw->pw_uid, pw->pw_gid) != 0) throw std::runtime_error("cannot hand the folder to postgres");
      as_ = "runuser -u postgres -- ";
    }
    port_ = FreePort();
    Run(bin + "/initdb -D " + dir_ + "/data -U quince -A trust -E UTF8 --no-sync --no-instructions > " + dir_ +
        "/initdb.log 2>&1");
    std::string options = "-c listen_addresses=127.0.0.1 -c port=" + std::to_string(port_) + " -c unix_socket_directories=" +
                          dir_ + " -c max_connections=300 -c shared_buffers=256MB";
    if (!durable) options += " -c fsync=off -c full_page_writes=off";
    // More settings for a profile of the load test (for example its statements' costs).
    if (const char* more = std::getenv("QUINCE_PG_OPTIONS")) options += std::string(" ") + more;
    Run(bin + "/pg_ctl -D " + dir_ + "/data -w -t 60 -l " + dir_ + "/server.log -o '" + options + "' start > /dev/null 2>&1");
    started_ = true;
    // A test program that crashes runs no destructor: a watcher stops the cluster and removes its
    // folder once this process is gone, so no server outlives its test.
    std::system(("sh -c 'while kill -0 " + std::to_string(getpid()) + " 2>/dev/null; do sleep 1; done; " + as_ + bin +
                 "/pg_ctl -D " + dir_ + "/data -m immediate stop; rm -rf " + dir_ + "' > /dev/null 2>&1 < /dev/null &")
                    .c_str());
  }
  ~PgCluster() {
    if (started_) std::system((as_ + BinDir() + "/pg_ctl -D " + dir_ + "/data -m immediate stop > /dev/null 2>&1").c_str());
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  PgCluster(const PgCluster&) = delete;
  PgCluster& operator=(const PgCluster&) = delete;

  // A fresh, empty database on the cluster; its connection URL.
  std::string NewDatabase() {
    static std::atomic<int> n{0};
    const std::string name = "t" + std::to_string(getpid()) + "_" + std::to_string(n++);
    PGconn* c = PQconnectdb(Url("postgres").c_str());
    if (PQstatus(c) != CONNECTION_OK) {
      const std::string why = PQerrorMessage(c);
      PQfinish(c);
      throw std::runtime_error("PostgreSQL cannot be reached: " + why);
    }
    PGresult* r = PQexec(c, ("CREATE DATABASE " + name).c_str());
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
    const std::string why = PQerrorMessage(c);
    PQclear(r);
    PQfinish(c);
    if (!ok) throw std::runtime_error("CREATE DATABASE failed: " + why);
    return Url(name);
  }
  std::string Url(const std::string& db) const {
    return "postgresql://quince@127.0.0.1:" + std::to_string(port_) + "/" + db;
  }

  // The postmaster's process id (its backends are its children).
  pid_t ServerPid() const {
    std::ifstream in(dir_ + "/data/postmaster.pid");
    long pid = 0;
    in >> pid;
    return static_cast<pid_t>(pid);
  }

  // One cluster for the whole test program, started at first use.
  static PgCluster& Shared() {
    static PgCluster cluster;
    return cluster;
  }

 private:
  static std::string BinDir() {
    for (const char* v : {"17", "16", "15", "14", "13"}) {
      const std::string d = std::string("/usr/lib/postgresql/") + v + "/bin";
      if (std::filesystem::exists(d + "/initdb")) return d;
    }
    throw std::runtime_error("PostgreSQL is not installed (no initdb under /usr/lib/postgresql; scripts/setup.sh installs it)");
  }
  static int FreePort() {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
    ::close(s);
    return ntohs(a.sin_port);
  }
  // The cluster outlives the command that starts it, and a killed test leaves it running: it must
  // hold none of the test's files open (a lock a build script holds on descriptor 9 would stay
  // taken with it).
  static void CloseOnExec() {
    for (const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) {
      const int fd = std::atoi(e.path().filename().c_str());
      if (fd > 2) ::fcntl(fd, F_SETFD, ::fcntl(fd, F_GETFD) | FD_CLOEXEC);
    }
  }
  void Run(const std::string& command) {
    CloseOnExec();
    if (std::system((as_ + command).c_str()) != 0) {
      std::ostringstream log;
      for (const char* f : {"/initdb.log", "/server.log"}) {
        std::ifstream in(dir_ + f);
        log << in.rdbuf();
      }
      throw std::runtime_error("PostgreSQL did not start (" + command + "):\n" + log.str());
    }
  }

  std::string dir_, as_;
  int port_ = 0;
  bool started_ = false;
};

}  // namespace quince::test
