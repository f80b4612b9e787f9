#pragma once
// A small HTTP server on 127.0.0.1 for download tests: started and stopped by the test, one
// request per connection, each path answered with a fixed status and body, optionally after a
// delay.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace quince::test {

class LoopbackServer {
 public:
  struct Route {
    int status = 200;
    std::string body;
    std::chrono::milliseconds delay{0};
  };

  LoopbackServer() {
    listen_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    ::bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::listen(listen_, 16);
    socklen_t len = sizeof addr;
    ::getsockname(listen_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    thread_ = std::thread([this] { Serve(); });
  }
  ~LoopbackServer() {
    stop_ = true;
    thread_.join();
    for (std::thread& t : handlers_) t.join();
    ::close(listen_);
  }

  void Add(const std::string& path, Route route) {
    std::lock_guard lock(mutex_);
    routes_[path] = std::move(route);
  }
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
  int requests() const { return requests_; }

 private:
  // Waits up to `ms` for the socket to become readable, or for the server to stop.
  bool Readable(int fd, int ms) {
    for (int waited = 0; waited < ms && !stop_; waited += 20) {
      pollfd p{fd, POLLIN, 0};
      if (::poll(&p, 1, 20) > 0) return true;
    }
    return false;
  }

  void Serve() {
    while (!stop_) {
      if (!Readable(listen_, 1 << 30)) continue;
      const int fd = ::accept(listen_, nullptr, nullptr);
      if (fd < 0) continue;
      // Each connection on its own thread, so that a slow reply holds up no other.
      handlers_.emplace_back([this, fd] {
        Handle(fd);
        ::close(fd);
      });
    }
  }

  void Handle(int fd) {
    std::string request;
    char buf[2048];
    while (request.find("\r\n\r\n") == std::string::npos && Readable(fd, 2000)) {
      const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
      if (n <= 0) return;
      request.append(buf, static_cast<std::size_t>(n));
    }
    ++requests_;
    const auto start = request.find(' ') + 1, end = request.find(' ', start);
    const std::string path = request.substr(start, end - start);
    Route route{404, "not here"};
    {
      std::lock_guard lock(mutex_);
      if (auto it = routes_.find(path); it != routes_.end()) route = it->second;
    }
    // Sleep in small steps so that stopping the server never waits for a long delay.
    for (auto waited = std::chrono::milliseconds(0); waited < route.delay && !stop_; waited += std::chrono::milliseconds(10))
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const std::string reply = "HTTP/1.1 " + std::to_string(route.status) + " X\r\nContent-Length: " +
                              std::to_string(route.body.size()) + "\r\nConnection: close\r\n\r\n" + route.body;
    std::size_t sent = 0;
    while (sent < reply.size()) {
      const ssize_t n = ::send(fd, reply.data() + sent, reply.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) return;
      sent += static_cast<std::size_t>(n);
    }
  }

  int listen_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<int> requests_{0};
  std::mutex mutex_;
  std::map<std::string, Route> routes_;
  std::vector<std::thread> handlers_;  // touched by the serving thread only, until it is joined
  std::thread thread_;
};

}  // namespace quince::test
