// quince-server: accounts, records, leaderboards, friends and pictures for the game (docs/server.md).
#include <CLI/CLI.hpp>
#include <sodium.h>

#include <csignal>
#include <filesystem>
#include <iostream>
#include <pthread.h>
#include <thread>

#include "platform/sdk/Secrets.h"
#include "server/Http.h"

namespace fs = std::filesystem;

// Exit codes: 2 when the options, the data folder or the identity key are refused, 1 when the
// address cannot be bound or an exception ends the start or the run, 0 after --help or a normal
// stop.
int main(int argc, char** argv) {
  CLI::App app{"quince-server: the game's accounts, records, leaderboards, friends and pictures over HTTP and JSON"};
  std::string data = "quince-server-data", postgres, identityKeyFile, publicUrl, outbox;
  // Options write straight into these two structs, so their member initializers are the defaults
  // that capture_default_str prints in the help.
  server::Listen listen;
  server::Settings settings;
  app.add_option("--data", data, "Folder for the SQLite database and the outbox (made owner-only)");
  app.add_option("--postgres", postgres,
                 "PostgreSQL connection string or URL; the database instead of SQLite (the outbox stays in --data)");
  app.add_option("--host", listen.host, "Address to listen on")->capture_default_str();
  app.add_option("--port", listen.port, "Port; 0 picks a free one")->check(CLI::Range(0, 65535))->capture_default_str();
  app.add_option("--threads", listen.threads, "Request threads")->check(CLI::Range(1, 1024))->capture_default_str();
  app.add_option("--cert", listen.certFile, "TLS certificate (PEM); with --key the server speaks HTTPS")->check(CLI::ExistingFile);
  app.add_option("--key", listen.keyFile, "TLS private key (PEM)")->check(CLI::ExistingFile);
  app.add_option("--public-url", publicUrl, "How players reach this server (reset links); default from --host and --port");
  app.add_option("--identity-key", identityKeyFile,
                 "File with the identity provider's 32-byte signing key; without it identity sign-ins are refused")
      ->check(CLI::ExistingFile);
  app.add_option("--levels", settings.levels, "Levels that exist (scores for others are refused)")
      ->check(CLI::Range(1, 100000))->capture_default_str();
  app.add_option("--outbox", outbox, "Folder for the reset mails; default DATA/outbox");
  bool fastHash = false;
  app.add_flag("--insecure-fast-hash", fastHash,
               "The smallest password hash, for load tests only: never on a server players use");
  std::string library = "httplib";
  app.add_option("--http", library,
                 "HTTP library: httplib (cpp-httplib, a thread for each open connection) or beast (Boost.Beast on Asio, "
                 "threads only for requests)")
      ->check(CLI::IsMember({"httplib", "beast"}))
      ->capture_default_str();
  app.add_flag("--access-log", listen.accessLog, "One line a request on stderr (method, path, status)");
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // --help answers 0; a bad option 2, as the game's own command line does.
    const int rc = app.exit(e);
    return rc == 0 ? 0 : 2;
  }
  listen.library = library == "beast" ? server::HttpLibrary::Beast : server::HttpLibrary::Httplib;
  // True when exactly one of the two is given; past this check the certificate alone tells HTTPS
  // from HTTP.
  if (listen.certFile.empty() != listen.keyFile.empty()) {
    std::cerr << "quince-server: --cert and --key go together.\n";
    return 2;
  }

  if (fastHash) {
    std::cerr << "quince-server: --insecure-fast-hash: passwords get the smallest hash (load tests only).\n";
    settings.hashOps = crypto_pwhash_OPSLIMIT_MIN;
    settings.hashMem = crypto_pwhash_MEMLIMIT_MIN;
  }
  std::error_code ec;
  fs::create_directories(data, ec);
  // Replaces the mode with 0700 at each start, also on a folder that already existed. The call
  // overwrites ec, but a folder that could not be created makes this call fail as well.
  fs::permissions(data, fs::perms::owner_all, ec);
  if (ec || !fs::is_directory(data)) {
    std::cerr << "quince-server: the data folder \"" << data << "\" cannot be made.\n";
    return 2;
  }
  settings.outbox = outbox.empty() ? fs::path(data) / "outbox" : fs::path(outbox);
  if (!identityKeyFile.empty()) {
    auto key = sdk::ReadPrivateFile(identityKeyFile);
    // The file must hold the raw 32 bytes and nothing else: a trailing newline makes 33 and is
    // refused, and so is a key written as 64 hex digits.
    if (!key || key->size() != 32) {
      std::cerr << "quince-server: the identity key \"" << identityKeyFile << "\" is not a 32-byte key.\n";
      return 2;
    }
    settings.identityKey = *key;
  }

  // Stop on SIGTERM or SIGINT: requests in flight finish.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGTERM);
  sigaddset(&stopSignals, SIGINT);
  // Blocked before this function starts a thread, since new threads inherit the mask. sigwait
  // below needs the signals blocked, and a thread with them open would take the default action and
  // end the process at once.
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  // Writing to a connection the client has closed then fails with an error instead of killing the
  // process.
  std::signal(SIGPIPE, SIG_IGN);

  try {
    auto db = postgres.empty() ? server::OpenSqlite((fs::path(data) / "quince-server.sqlite3").string())
                               : server::OpenPostgres(postgres);
    // Printed at the start, so it names PostgreSQL without the connection string, which can carry
    // a password.
    const std::string store = postgres.empty() ? "SQLite in " + data : "PostgreSQL";
    server::Service service(std::move(db), settings);
    server::HttpServer http(service, listen);
    // With port 0 the real port exists only after this call, and the URL below is built from it.
    if (!http.Bind()) return 1;
    const std::string scheme = listen.certFile.empty() ? "http" : "https";
    const std::string url = scheme + "://" + listen.host + ":" + std::to_string(http.BoundPort());
    // The links in reset mails need the address once the port is known.
    if (publicUrl.empty()) publicUrl = url;
    // Set before Run, so no request is answered while the address is still unknown.
    service.SetPublicUrl(publicUrl);
    std::cout << "quince-server: listening on " << url << " (" << store << ")" << std::endl;
    // Turns a signal into an ordinary call on a normal thread, where Stop may lock and sleep,
    // which a signal handler may not. It holds references to locals and is joined before they go.
    std::thread stopper([&] {
      int sig = 0;
      sigwait(&stopSignals, &sig);
      http.Stop();
    });
    http.Run();
    // If Run came back without a signal, the stopper still sits in sigwait and the join would
    // never end; this wakes it.
    pthread_kill(stopper.native_handle(), SIGTERM);
    stopper.join();
  } catch (const std::exception& e) {
    std::cerr << "quince-server: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
