#pragma once
// quince-server's HTTP face: the JSON API (docs/server.md) and the password-reset page, over
// cpp-httplib, with TLS when a certificate is given.
#include <memory>
#include <string>

#include "server/Service.h"

namespace httplib {
class Server;
}

namespace server {

struct Listen {
  std::string host = "127.0.0.1";
  int port = 8080;  // 0: any free port (BoundPort says which)
  std::string certFile, keyFile;  // both set: HTTPS
  int threads = 16;
  bool accessLog = false;  // one line a request on stderr (method, path, status; never a query or body)
};

class HttpServer {
 public:
  HttpServer(Service& service, Listen listen);
  ~HttpServer();
  // Binds; false (with the reason on stderr) when the address cannot be taken.
  bool Bind();
  int BoundPort() const { return port_; }
  // Serves until Stop.
  void Run();
  void Stop();

  static constexpr std::size_t kMaxBody = 1 << 20;

 private:
  void Routes();
  Service& service_;
  Listen listen_;
  std::unique_ptr<httplib::Server> http_;
  int port_ = 0;
};

}  // namespace server
