// The calls over cpp-httplib: a thread for each open connection, taken from a pool of
// `Listen::threads`, so a kept-alive connection holds its thread while it is open.
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <iostream>
#include <thread>

#include "server/Http.h"

namespace server {
namespace {

class HttplibTransport final : public Transport {
 public:
  HttplibTransport(const Api& api, const Listen& listen) : api_(api), listen_(listen) {
    if (!listen_.certFile.empty() && !listen_.keyFile.empty())
      http_ = std::make_unique<httplib::SSLServer>(listen_.certFile.c_str(), listen_.keyFile.c_str());
    else
      http_ = std::make_unique<httplib::Server>();
    const int threads = listen_.threads;
    http_->new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<std::size_t>(threads)); };
    // Without the library's SO_REUSEPORT: a second server on a taken port fails instead of sharing
    // its connections.
    http_->set_socket_options([](int sock) {
      int yes = 1;
      setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const void*>(&yes), sizeof yes);
    });
    // A small answer goes out at once, not after the client's delayed acknowledgement (40 ms).
    http_->set_tcp_nodelay(true);
    http_->set_payload_max_length(Api::kMaxBody);
    http_->set_read_timeout(10, 0);
    http_->set_write_timeout(10, 0);
    http_->set_keep_alive_max_count(1000);
    const auto handle = [this](const httplib::Request& in, httplib::Response& out) {
      Request req;
      req.method = in.method;
      req.target = in.target;
      req.body = in.body;
      for (const auto& [name, value] : in.headers) req.headers.emplace_back(name, value);
      Response res;
      api_.Handle(req, res);
      out.status = res.status;
      for (auto& [name, value] : res.headers) out.set_header(name.c_str(), value);
      out.set_content(std::move(res.body), res.contentType.c_str());
      if (listen_.accessLog) LogAccess(req, res);
    };
    http_->Get(".*", handle);
    http_->Post(".*", handle);
    http_->Put(".*", handle);
    http_->Patch(".*", handle);
    http_->Delete(".*", handle);
  }

  bool Bind() override {
    if (!http_->is_valid()) {
      std::cerr << "quince-server: the certificate or its key cannot be used.\n";
      return false;
    }
    if (listen_.port == 0) {
      port_ = http_->bind_to_any_port(listen_.host.c_str());
      if (port_ <= 0) {
        std::cerr << "quince-server: no port is free on " << listen_.host << ".\n";
        return false;
      }
      return true;
    }
    if (!http_->bind_to_port(listen_.host.c_str(), listen_.port)) {
      std::cerr << "quince-server: " << listen_.host << ":" << listen_.port << " cannot be taken (in use?).\n";
      return false;
    }
    port_ = listen_.port;
    return true;
  }
  int BoundPort() const override { return port_; }
  void Run() override {
    http_->listen_after_bind();
    returned_ = true;
  }
  // The library's stop does nothing before its loop has begun, and the loop would then never end:
  // a server stopped right after its start (a short test, a game that quits at once) hung its join.
  void Stop() override {
    while (!http_->is_running() && !returned_) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    http_->stop();
  }

 private:
  const Api& api_;
  Listen listen_;
  std::unique_ptr<httplib::Server> http_;
  int port_ = 0;
  std::atomic<bool> returned_{false};
};

}  // namespace

std::unique_ptr<Transport> MakeHttplibTransport(const Api& api, const Listen& listen) {
  return std::make_unique<HttplibTransport>(api, listen);
}

}  // namespace server
