#pragma once
// quince-server's HTTP face: the calls of server/Api.h carried by an HTTP library (cpp-httplib by
// default, Boost.Beast on Asio by choice), with TLS when a certificate is given. cpp-httplib served
// the load test 7 to 40 % faster with the same threads (docs/server.md); Beast holds no thread for
// an open connection waiting for its next request, the choice when those outnumber the threads.
#include <memory>
#include <string>

#include "server/Api.h"

namespace server {

enum class HttpLibrary { Beast, Httplib };

struct Listen {
  std::string host = "127.0.0.1";
  int port = 8080;  // 0: any free port (BoundPort says which)
  std::string certFile, keyFile;  // both set: HTTPS
  int threads = 16;
  bool accessLog = false;  // one line a request on stderr (method, path, status; never a query or body)
  HttpLibrary library = HttpLibrary::Httplib;
};

// What carries the requests to the Api.
class Transport {
 public:
  virtual ~Transport() = default;
  // Binds; false (with the reason on stderr) when the address cannot be taken.
  virtual bool Bind() = 0;
  virtual int BoundPort() const = 0;
  // Serves until Stop.
  virtual void Run() = 0;
  // Ends Run, also when it comes before Run's loop has begun (Run called, or about to be, elsewhere).
  virtual void Stop() = 0;
};

std::unique_ptr<Transport> MakeBeastTransport(const Api& api, const Listen& listen);
std::unique_ptr<Transport> MakeHttplibTransport(const Api& api, const Listen& listen);

class HttpServer {
 public:
  HttpServer(Service& service, Listen listen);
  ~HttpServer();
  bool Bind() { return transport_->Bind(); }
  int BoundPort() const { return transport_->BoundPort(); }
  void Run() { transport_->Run(); }
  void Stop() { transport_->Stop(); }

  static constexpr std::size_t kMaxBody = Api::kMaxBody;

 private:
  Api api_;
  std::unique_ptr<Transport> transport_;
};

// The access log's line for one answered request (never a query, a header or a body).
void LogAccess(const Request& req, const Response& res);

}  // namespace server
