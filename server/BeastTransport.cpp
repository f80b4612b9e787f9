// The calls over Boost.Beast on Asio: `Listen::threads` threads, each with an event loop of its own
// (its connections are handed to it in turn), run their connections' reads and writes and each
// request's handler on the thread that read it, so no request waits for a second thread to be
// woken. An open connection waiting for its next request holds no thread, so any number of
// players may keep theirs open.
#include <utility>  // before Asio: its coroutine header uses std::exchange without it

#include <boost/asio.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>

#include <atomic>
#include <chrono>
#include <iostream>
#include <optional>
#include <thread>

#include "server/Http.h"

namespace server {
namespace {

namespace beast = boost::beast;
namespace http = beast::http;
namespace net = boost::asio;
namespace ssl = net::ssl;
using tcp = net::ip::tcp;

constexpr auto kTimeout = std::chrono::seconds(10);
constexpr int kMaxRequestsAConnection = 1000;

class BeastTransport;

// One connection: read a request, answer it, again while it is kept alive.
template <class Stream>
class Connection : public std::enable_shared_from_this<Connection<Stream>> {
 public:
  Connection(BeastTransport& owner, Stream stream) : owner_(owner), stream_(std::move(stream)) {}
  void Start();

 private:
  auto& Socket() { return beast::get_lowest_layer(stream_); }
  void ReadHeader();
  void OnHeader(beast::error_code ec);
  void ReadBody();
  void OnRequest(beast::error_code ec);
  void Answer(Response res, unsigned version, bool keepAlive);
  // Sends the answer, then reads what the client still sends until it closes (or the time-out),
  // so it can read the answer before the connection goes.
  void RefuseAndLinger(int status, const std::string& message);
  void Linger();
  void Close() {
    beast::error_code ec;
    Socket().socket().shutdown(tcp::socket::shutdown_both, ec);
    Socket().socket().close(ec);
  }

  BeastTransport& owner_;
  Stream stream_;
  beast::flat_buffer buffer_;
  std::optional<http::request_parser<http::string_body>> parser_;
  std::shared_ptr<http::response<http::string_body>> answer_;
  std::shared_ptr<std::array<char, 16384>> drain_;
  int served_ = 0;
};

class BeastTransport final : public Transport {
 public:
  BeastTransport(const Api& api, const Listen& listen)
      : api_(api), listen_(listen), loops_(MakeLoops(listen.threads)), acceptor_(*loops_[0]), tls_(ssl::context::tls_server) {
    if (!listen_.certFile.empty() && !listen_.keyFile.empty()) {
      useTls_ = true;
      beast::error_code ec;
      tls_.set_options(ssl::context::default_workarounds | ssl::context::no_sslv2 | ssl::context::no_sslv3 |
                       ssl::context::no_tlsv1 | ssl::context::no_tlsv1_1);
      tls_.use_certificate_chain_file(listen_.certFile, ec);
      if (!ec) tls_.use_private_key_file(listen_.keyFile, ssl::context::pem, ec);
      tlsValid_ = !ec;
    }
  }

  bool Bind() override {
    if (useTls_ && !tlsValid_) {
      std::cerr << "quince-server: the certificate or its key cannot be used.\n";
      return false;
    }
    beast::error_code ec;
    tcp::resolver resolver(*loops_[0]);
    auto found = resolver.resolve(listen_.host, std::to_string(listen_.port), tcp::resolver::passive, ec);
    if (ec || found.empty()) {
      std::cerr << "quince-server: " << listen_.host << " is not an address to listen on.\n";
      return false;
    }
    const tcp::endpoint at = found.begin()->endpoint();
    acceptor_.open(at.protocol(), ec);
    // SO_REUSEADDR only: a second server on a taken port fails instead of sharing its connections.
    if (!ec) acceptor_.set_option(net::socket_base::reuse_address(true), ec);
    if (!ec) acceptor_.bind(at, ec);
    if (!ec) acceptor_.listen(net::socket_base::max_listen_connections, ec);
    if (ec) {
      if (listen_.port == 0)
        std::cerr << "quince-server: no port is free on " << listen_.host << ".\n";
      else
        std::cerr << "quince-server: " << listen_.host << ":" << listen_.port << " cannot be taken (in use?).\n";
      return false;
    }
    port_ = acceptor_.local_endpoint().port();
    return true;
  }
  int BoundPort() const override { return port_; }

  void Run() override {
    Accept();
    // Each loop runs until Stop, with or without connections.
    std::vector<net::executor_work_guard<net::io_context::executor_type>> busy;
    for (auto& loop : loops_) busy.push_back(net::make_work_guard(*loop));
    std::vector<std::thread> more;
    for (std::size_t i = 1; i < loops_.size(); ++i) more.emplace_back([this, i] { loops_[i]->run(); });
    loops_[0]->run();
    for (auto& t : more) t.join();
  }

  // No new connection is taken; the requests being answered are finished, then the threads end.
  void Stop() override {
    stopping_ = true;
    net::post(acceptor_.get_executor(), [this] {
      beast::error_code ec;
      acceptor_.close(ec);
    });
    if (busy_ == 0) StopLoops();
  }

  const Api& api() const { return api_; }
  bool accessLog() const { return listen_.accessLog; }
  bool stopping() const { return stopping_; }
  void Began() { ++busy_; }
  void Ended() {
    if (--busy_ == 0 && stopping_) StopLoops();
  }

 private:
  static std::vector<std::unique_ptr<net::io_context>> MakeLoops(int n) {
    std::vector<std::unique_ptr<net::io_context>> loops;
    for (int i = 0; i < n; ++i) loops.push_back(std::make_unique<net::io_context>(1));
    return loops;
  }
  void StopLoops() {
    for (auto& loop : loops_) loop->stop();
  }
  void Accept() {
    auto& loop = *loops_[next_++ % loops_.size()];
    acceptor_.async_accept(loop, [this](beast::error_code ec, tcp::socket socket) {
      if (ec) {
        if (!acceptor_.is_open()) return;
      } else {
        // A small answer goes out at once, not after the client's delayed acknowledgement (40 ms).
        socket.set_option(tcp::no_delay(true), ec);
        beast::tcp_stream stream(std::move(socket));
        if (useTls_)
          std::make_shared<Connection<beast::ssl_stream<beast::tcp_stream>>>(*this, beast::ssl_stream<beast::tcp_stream>(std::move(stream), tls_))->Start();
        else
          std::make_shared<Connection<beast::tcp_stream>>(*this, std::move(stream))->Start();
      }
      Accept();
    });
  }

  const Api& api_;
  Listen listen_;
  std::vector<std::unique_ptr<net::io_context>> loops_;
  std::size_t next_ = 0;
  // On the first loop, which one thread runs: the accept handlers and Stop's close never touch it at once.
  tcp::acceptor acceptor_;
  ssl::context tls_;
  bool useTls_ = false, tlsValid_ = false;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::atomic<int> busy_{0};
};

template <class Stream>
void Connection<Stream>::Start() {
  if constexpr (std::is_same_v<Stream, beast::tcp_stream>) {
    ReadHeader();
  } else {
    Socket().expires_after(kTimeout);
    stream_.async_handshake(ssl::stream_base::server, [self = this->shared_from_this()](beast::error_code ec) {
      if (ec) return self->Close();
      self->ReadHeader();
    });
  }
}

template <class Stream>
void Connection<Stream>::ReadHeader() {
  parser_.emplace();
  parser_->body_limit(Api::kMaxBody);
  Socket().expires_after(kTimeout);
  http::async_read_header(stream_, buffer_, *parser_,
                          [self = this->shared_from_this()](beast::error_code ec, std::size_t) { self->OnHeader(ec); });
}

template <class Stream>
void Connection<Stream>::OnHeader(beast::error_code ec) {
  // A declared length over the limit is refused from the header.
  if (ec == http::error::body_limit) return RefuseAndLinger(413, "The body is larger than 1 MB.");
  if (ec || owner_.stopping()) return Close();
  const auto& head = parser_->get();
  // A client that asks first (curl does for larger bodies) is told to go on, instead of waiting.
  if (beast::iequals(head[http::field::expect], "100-continue")) {
    auto go = std::make_shared<http::response<http::empty_body>>(http::status::continue_, head.version());
    return http::async_write(stream_, *go, [self = this->shared_from_this(), go](beast::error_code sent, std::size_t) {
      if (sent) return self->Close();
      self->ReadBody();
    });
  }
  ReadBody();
}

template <class Stream>
void Connection<Stream>::ReadBody() {
  http::async_read(stream_, buffer_, *parser_,
                   [self = this->shared_from_this()](beast::error_code ec, std::size_t) { self->OnRequest(ec); });
}

template <class Stream>
void Connection<Stream>::OnRequest(beast::error_code ec) {
  if (ec == http::error::body_limit) return RefuseAndLinger(413, "The body is larger than 1 MB.");
  if (ec || owner_.stopping()) return Close();
  owner_.Began();
  auto& in = parser_->get();
  Request req;
  req.method = std::string(in.method_string());
  req.target = std::string(in.target());
  req.body = std::move(in.body());
  for (const auto& field : in) req.headers.emplace_back(std::string(field.name_string()), std::string(field.value()));
  Response res;
  owner_.api().Handle(req, res);
  if (owner_.accessLog()) LogAccess(req, res);
  Answer(std::move(res), in.version(), in.keep_alive() && ++served_ < kMaxRequestsAConnection);
}

template <class Stream>
void Connection<Stream>::Answer(Response res, unsigned version, bool keepAlive) {
  answer_ = std::make_shared<http::response<http::string_body>>(static_cast<http::status>(res.status), version);
  for (auto& [name, value] : res.headers) answer_->set(name, value);
  answer_->set(http::field::content_type, res.contentType);
  answer_->body() = std::move(res.body);
  answer_->keep_alive(keepAlive && !owner_.stopping());
  answer_->prepare_payload();
  Socket().expires_after(kTimeout);
  http::async_write(stream_, *answer_, [self = this->shared_from_this()](beast::error_code ec, std::size_t) {
    const bool again = !ec && self->answer_->keep_alive();
    self->answer_.reset();
    self->owner_.Ended();
    if (!again) return self->Close();
    self->ReadHeader();
  });
}

template <class Stream>
void Connection<Stream>::RefuseAndLinger(int status, const std::string& message) {
  owner_.Began();
  Response res;
  res.status = status;
  res.contentType = "application/json";
  res.body = engine::DumpCompact(engine::Json{{"error", {{"status", status}, {"code", 1}, {"message", message}}}});
  answer_ = std::make_shared<http::response<http::string_body>>(static_cast<http::status>(status), parser_->get().version());
  answer_->set(http::field::content_type, res.contentType);
  answer_->body() = std::move(res.body);
  answer_->keep_alive(false);
  answer_->prepare_payload();
  Socket().expires_after(kTimeout);
  http::async_write(stream_, *answer_, [self = this->shared_from_this()](beast::error_code ec, std::size_t) {
    self->owner_.Ended();
    if (ec) return self->Close();
    beast::error_code ignored;
    self->Socket().socket().shutdown(tcp::socket::shutdown_send, ignored);
    self->drain_ = std::make_shared<std::array<char, 16384>>();
    self->Socket().expires_after(kTimeout);
    self->Linger();
  });
}

template <class Stream>
void Connection<Stream>::Linger() {
  Socket().async_read_some(net::buffer(*drain_), [self = this->shared_from_this()](beast::error_code ec, std::size_t) {
    if (ec) return self->Close();
    self->Linger();
  });
}

}  // namespace

std::unique_ptr<Transport> MakeBeastTransport(const Api& api, const Listen& listen) {
  return std::make_unique<BeastTransport>(api, listen);
}

}  // namespace server
