// The server's load test: quince-server processes on loopback (SQLite, or a PostgreSQL cluster of
// its own with fsync on), a number of simulated players who sign in once and then mix record reads
// and writes, leaderboard submissions and reads for a fixed time. Prints requests a second and the
// p50 / p99 latencies, each kind of call's own, and the CPU time a request cost the servers and the
// database (steadier than times on a busy machine). Bounded: loopback only, a fixed number of
// players and seconds.
//
//   build/bench/server_load --store postgres --processes 4 --players 10000 --seconds 20
//   build/bench/server_load --store postgres --logins 400 --seconds 1   # sign-ins with the real hash
#include <CLI/CLI.hpp>
#include <sodium.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <map>
#include <sstream>
#include <iostream>
#include <memory>
#include <random>
#include <thread>

#include "tests/server/PgCluster.h"
#include "tests/server/ServerFixture.h"
#include "tests/server/ServerProcess.h"

using engine::Json;
using quince::test::ApiClient;
using Clock = std::chrono::steady_clock;

namespace {

// Builds a whole player record of 100 levels in which the first `won` are passed. With `won` at 2,
// levels 1 and 2 get three stars and scores 1001 and 1002, and levels 3 to 100 get zeros. The body
// is about the same size whatever the arguments, so puts cost alike.
Json Record(int gems, int won) {
  Json stars = Json::array(), scores = Json::array();
  for (int l = 1; l <= 100; ++l) {
    stars.push_back({{"levelNo", l}, {"stars", l <= won ? 3 : 0}});
    scores.push_back({{"level", l}, {"score", l <= won ? 1000 + l : 0}});
  }
  return Json{{"UName", "none"}, {"ULifes", "5"}, {"UGems", std::to_string(gems)}, {"UMusic", "1"}, {"USound", "1"},
              {"ULauched", "1"}, {"ULevelStars", stars},
              {"UBoosters", Json::array({{{"type", 0}, {"quantity", 1}}, {{"type", 1}, {"quantity", 2}}})},
              {"Uscore", scores}};
}

// A call tried again while the connection is being re-made (no answer at all).
quince::test::Reply Retry(ApiClient& c, const std::string& method, const std::string& path, const Json& body,
                          const std::string& token = {}) {
  // Relies on a fresh Reply having status 0. Any answered status, an error included, ends the
  // loop, so a refused call is not repeated; after three silent tries the caller gets status 0
  // back.
  quince::test::Reply r;
  for (int i = 0; i < 3 && r.status == 0; ++i) r = c.Call(method, path, body, token);
  return r;
}

// Gives an empty string when the body is not an object or the field is absent or not a string, so
// a failed call leaves an empty uid or token instead of throwing.
std::string Text(const quince::test::Reply& r, const char* field) {
  return r.body.is_object() && r.body.contains(field) && r.body[field].is_string() ? r.body[field].get<std::string>() : "";
}

// The order is shared with the slots of Latencies::ms and with `kind` in the request loop; a
// change here has to be made in all three.
constexpr const char* kKinds[] = {"record get", "record put", "score submit", "leaderboard get"};

// One instance belongs to one client thread, so Add needs no lock. The lists are merged only after
// the threads have joined.
struct Latencies {
  std::vector<double> ms[4];
  void Add(int kind, Clock::time_point t0) {
    ms[kind].push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
  }
};

// Sorts the caller's list in place, then takes the element at p times the count, rounded down. Ten
// values at p 0.50 give index 5, the sixth smallest; the min keeps a p of 1 inside the list. An
// empty list gives 0.
double Percentile(std::vector<double>& v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size())))];
}

// CPU seconds (user + system) a process has used; 0 once it is gone.
double CpuSeconds(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The second field is the program's name in parentheses and may itself hold spaces or
  // parentheses, so the fields are counted from the last closing one.
  const auto close = text.rfind(')');
  if (close == std::string::npos) return 0;
  // Skipping the parenthesis and the space after it makes the first word read field 3, which is
  // why the loop starts at 3. Fields 14 and 15 are user and system time in clock ticks.
  std::istringstream fields(text.substr(close + 2));
  std::string f;
  double ticks = 0;
  for (int i = 3; i <= 15 && fields >> f; ++i)
    if (i == 14 || i == 15) ticks += std::stod(f);
  return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// A process and its children (PostgreSQL's backends), by pid.
std::map<pid_t, double> TreeCpu(pid_t root) {
  // Covers the root and its direct children, not grandchildren. A child that ends between the
  // listing and its reading counts as 0.
  std::map<pid_t, double> out{{root, CpuSeconds(root)}};
  std::ifstream in("/proc/" + std::to_string(root) + "/task/" + std::to_string(root) + "/children");
  for (pid_t child; in >> child;) out[child] = CpuSeconds(child);
  return out;
}

double CpuSince(const std::map<pid_t, double>& before, const std::map<pid_t, double>& after) {
  double sum = 0;
  for (const auto& [pid, cpu] : after) {
    auto it = before.find(pid);
    sum += cpu - (it == before.end() ? 0 : it->second);
  }
  return sum;
}

// The machine's one-minute load average, printed beside the figures it colours.
std::string LoadAverage() {
  std::ifstream in("/proc/loadavg");
  std::string one;
  in >> one;
  return one;
}

// Mean time of one password check on this machine, over five checks. The hash is made before the
// clock starts, because a sign-in verifies a hash and does not create one. Gives 0 if libsodium
// fails.
double HashSeconds() {
  char hash[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str(hash, "load-pass", 9, crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
    return 0;
  const auto t0 = Clock::now();
  for (int i = 0; i < 5; ++i)
    if (crypto_pwhash_str_verify(hash, "load-pass", 9) != 0) return 0;
  return std::chrono::duration<double>(Clock::now() - t0).count() / 5;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"quince-server load test"};
  std::string store = "sqlite", http = "httplib";
  int processes = 1, players = 10000, seconds = 20, clients = 64, threads = 64, logins = 0;
  app.add_option("--store", store)->check(CLI::IsMember({"sqlite", "postgres"}));
  app.add_option("--processes", processes)->check(CLI::Range(1, 16));
  app.add_option("--players", players)->check(CLI::Range(1, 100000));
  app.add_option("--seconds", seconds)->check(CLI::Range(1, 600));
  app.add_option("--clients", clients, "Client threads (connections)")->check(CLI::Range(1, 512));
  app.add_option("--threads", threads, "Request threads of each server process")->check(CLI::Range(1, 512));
  app.add_option("--logins", logins, "Also time this many sign-ins with the real password hash");
  app.add_option("--http", http, "The servers' HTTP library")->check(CLI::IsMember({"beast", "httplib"}));
  CLI11_PARSE(app, argc, argv);
  // sodium_init returns 1 when the library is already set up, so only a negative result is a
  // failure. It has to come before the hashing in HashSeconds.
  if (sodium_init() < 0) return 1;

  // mkdtemp writes the final name over the X's, so this has to be a writable array and not a
  // pointer to a literal.
  char tmpl[] = "/tmp/quince-load-XXXXXX";
  const std::filesystem::path dir = mkdtemp(tmpl);
  std::unique_ptr<quince::test::PgCluster> pg;
  // Stays empty for SQLite; `start` tests that to decide whether to pass --postgres.
  std::string url;
  if (store == "postgres") {
    pg = std::make_unique<quince::test::PgCluster>(/*durable=*/true);
    url = pg->NewDatabase();
  }
  // Starts `n` servers on one shared data folder, log file and, if there is one, database. That
  // lets accounts made through one server be used through the others.
  auto start = [&](bool fastHash, int n) {
    std::vector<std::unique_ptr<quince::test::ServerProcess>> out;
    for (int i = 0; i < n; ++i) {
      std::vector<std::string> args{"--data", (dir / "data").string(), "--threads", std::to_string(threads), "--http", http};
      if (!url.empty()) args.insert(args.end(), {"--postgres", url});
      if (fastHash) args.push_back("--insecure-fast-hash");
      out.push_back(std::make_unique<quince::test::ServerProcess>(args, (dir / "server.log").string()));
    }
    return out;
  };

  // The players are made with the smallest password hash, so that making 10,000 of them takes
  // seconds; their sign-ins below cost what they cost.
  std::vector<quince::test::Player> all(static_cast<std::size_t>(players));
  {
    // Lives only in this block, so the set-up server is let go before the measured ones start on
    // the same data.
    auto setup = start(true, 1);
    std::vector<std::thread> makers;
    std::atomic<int> next{0};
    for (int t = 0; t < 32; ++t)
      makers.emplace_back([&] {
        ApiClient c(setup[0]->port());
        // The shared counter hands out each index once, so the makers write different elements of
        // `all` and need no lock. A thread stops at its first index past the end.
        for (int i; (i = next++) < players;) {
          auto r = Retry(c, "POST", "/v1/accounts", {{"email", "p" + std::to_string(i) + "@load.test"}, {"password", "load-pass"}});
          all[static_cast<std::size_t>(i)] = {Text(r, "uid"), Text(r, "access"), "", ""};
        }
      });
    for (auto& t : makers) t.join();
  }

  auto servers = start(false, processes);
  // Deals clients out to the servers in turn: with 4 processes, client 5 talks to server 1.
  auto port = [&](std::size_t i) { return servers[i % servers.size()]->port(); };

  if (logins > 0) {
    // Accounts with the real (interactive) hash, made here, then signed in.
    std::vector<std::thread> ts;
    std::atomic<int> next{0};
    for (int t = 0; t < 32; ++t)
      ts.emplace_back([&, t] {
        ApiClient c(port(static_cast<std::size_t>(t)));
        for (int i; (i = next++) < logins;)
          Retry(c, "POST", "/v1/accounts", {{"email", "h" + std::to_string(i) + "@load.test"}, {"password", "load-pass"}});
      });
    for (auto& t : ts) t.join();
    ts.clear();
    // The counter ran past `logins` while the accounts were made; without this reset the timed
    // threads would find no work.
    next = 0;
    std::map<pid_t, double> cpuBefore;
    // Read after the accounts are made, so their hashing is not charged to the sign-ins.
    for (auto& sv : servers) cpuBefore[sv->pid()] = CpuSeconds(sv->pid());
    const auto t0 = Clock::now();
    for (int t = 0; t < 32; ++t)
      ts.emplace_back([&, t] {
        ApiClient c(port(static_cast<std::size_t>(t)));
        for (int i; (i = next++) < logins;)
          Retry(c, "POST", "/v1/sessions", {{"email", "h" + std::to_string(i) + "@load.test"}, {"password", "load-pass"}});
      });
    for (auto& t : ts) t.join();
    const double s = std::chrono::duration<double>(Clock::now() - t0).count();
    std::map<pid_t, double> cpuAfter;
    for (auto& sv : servers) cpuAfter[sv->pid()] = CpuSeconds(sv->pid());
    const double hash = HashSeconds();
    const unsigned cores = std::thread::hardware_concurrency();
    // Sets the measured rate beside an estimate from the hash alone: 8 cores and a hash of 50 ms
    // would give 0.8 x 8 / 0.05 = 128 a second.
    std::cout << "sign-ins with the Argon2id interactive hash: " << logins << " in " << s << " s = " << logins / s
              << " a second; one hash here " << hash * 1000 << " ms, so 0.8 x " << cores << " cores / hash = "
              << 0.8 * cores / hash << " a second; the servers' CPU a sign-in "
              << CpuSince(cpuBefore, cpuAfter) / logins * 1000 << " ms (load average " << LoadAverage() << ")\n";
  }

  // Every player signs in once (on the bench's fast-hash accounts).
  {
    std::vector<std::thread> ts;
    std::atomic<int> next{0};
    const auto t0 = Clock::now();
    for (int t = 0; t < clients; ++t)
      ts.emplace_back([&, t] {
        ApiClient c(port(static_cast<std::size_t>(t)));
        for (int i; (i = next++) < players;) {
          auto r = Retry(c, "POST", "/v1/sessions", {{"email", "p" + std::to_string(i) + "@load.test"}, {"password", "load-pass"}});
          // Replaces the token from account creation; the uid stays as it was.
          all[static_cast<std::size_t>(i)].access = Text(r, "access");
        }
      });
    for (auto& t : ts) t.join();
    std::cout << players << " sign-ins (smallest hash) in " << std::chrono::duration<double>(Clock::now() - t0).count()
              << " s\n";
  }

  // Sized before the threads start and not resized afterwards, so each thread can write to its own
  // element while the others run.
  std::vector<Latencies> lat(static_cast<std::size_t>(clients));
  std::atomic<long> failed{0};
  std::atomic<bool> stop{false};
  std::vector<std::thread> ts;
  auto serverCpu = [&] {
    std::map<pid_t, double> cpu;
    for (auto& s : servers) cpu[s->pid()] = CpuSeconds(s->pid());
    return cpu;
  };
  const std::string loadBefore = LoadAverage();
  // The CPU readings are taken before the client threads exist and again after they have joined,
  // so they bracket the whole load.
  const auto serversBefore = serverCpu();
  const auto pgBefore = pg ? TreeCpu(pg->ServerPid()) : std::map<pid_t, double>{};
  const auto t0 = Clock::now();
  for (int t = 0; t < clients; ++t)
    ts.emplace_back([&, t] {
      ApiClient c(port(static_cast<std::size_t>(t)));
      // Seeded with the client's number, so a client draws from the same random sequence in every
      // run.
      std::mt19937 rng(static_cast<unsigned>(t));
      // The version this client last got back from its own put for each player, 0 until then.
      // Every thread holds a full list: 64 clients and 10,000 players come to about 5 MB.
      std::vector<std::int64_t> version(static_cast<std::size_t>(players), 0);
      while (!stop) {
        const std::size_t i = rng() % static_cast<unsigned>(players);
        const auto& p = all[i];
        const int level = 1 + static_cast<int>(rng() % 99);
        const unsigned op = rng() % 10;
        // Ten equally likely values give 40% record reads and 20% of each other kind; 7, for
        // example, is a score submission. The branches below repeat the same limits and must move
        // with these.
        const int kind = op < 4 ? 0 : op < 6 ? 1 : op < 8 ? 2 : 3;
        const auto q0 = Clock::now();
        quince::test::Reply r;
        if (op < 4) {
          r = c.Call("GET", "/v1/records/" + p.uid, nullptr, p.access);
          // A player may be read before any record was put for them, so a 404 counts as an
          // answered request.
          if (r.status == 404) r.status = 200;
        } else if (op < 6) {
          // `level % 20` keeps the passed levels between 0 and 19. The body is built after `q0`,
          // so building it is part of the put's latency.
          r = c.Call("PUT", "/v1/records/" + p.uid, {{"record", Record(static_cast<int>(rng() % 500), level % 20)}, {"baseVersion", version[i]}},
                     p.access);
          if (r.status == 200 && r.body.is_object()) version[i] = r.body.value("version", std::int64_t{0});
        } else if (op < 8) {
          r = c.Call("POST", "/v1/levels/" + std::to_string(level) + "/scores", {{"score", rng() % 100000}}, p.access);
          if (r.status == 429) r.status = 200;  // the limit answered: a request like any other
        } else {
          r = c.Call("GET", "/v1/levels/" + std::to_string(level) + "/scores", nullptr, p.access);
        }
        // Failed calls are timed too, and a call with no answer is not repeated here as Retry
        // would do: it counts as failed.
        lat[static_cast<std::size_t>(t)].Add(kind, q0);
        if (r.status != 200) ++failed;
      }
    });
  std::this_thread::sleep_for(std::chrono::seconds(seconds));
  stop = true;
  for (auto& t : ts) t.join();
  // Clients finish the call they are in after `stop`, so the time runs to the last join and the
  // rate divides by what was really spent, a little over `seconds`.
  const double elapsed = std::chrono::duration<double>(Clock::now() - t0).count();
  const double serversSpent = CpuSince(serversBefore, serverCpu());
  const double pgSpent = pg ? CpuSince(pgBefore, TreeCpu(pg->ServerPid())) : 0;
  std::vector<double> every;
  for (int k = 0; k < 4; ++k) {
    std::vector<double> one;
    for (auto& l : lat) one.insert(one.end(), l.ms[k].begin(), l.ms[k].end());
    // Copied before Percentile reorders `one`; the overall figures come from all the samples
    // together, not from averaging the four kinds.
    every.insert(every.end(), one.begin(), one.end());
    std::cout << "  " << kKinds[k] << ": " << one.size() << ", p50 " << Percentile(one, 0.50) << " ms, p99 "
              << Percentile(one, 0.99) << " ms\n";
  }
  const double n = static_cast<double>(every.size());
  std::cout << store << " over " << http << ", " << processes << " process(es) of " << threads << " threads, "
            << players << " players, " << clients << " clients: " << static_cast<long>(n / elapsed)
            << " requests/s, p50 " << Percentile(every, 0.50) << " ms, p99 " << Percentile(every, 0.99) << " ms, "
            << failed << " failed of " << static_cast<long>(n) << "; CPU a request: servers "
            << serversSpent / n * 1e6 << " us" << (pg ? ", PostgreSQL " + std::to_string(pgSpent / n * 1e6) + " us" : "")
            << "; load average " << loadBefore << " before, " << LoadAverage() << " after\n";
  // The servers go before the database they use, and the folder last, once neither needs its
  // files. With the error code, a failed removal does not throw and the run still returns 0.
  servers.clear();
  pg.reset();
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  return 0;
}
