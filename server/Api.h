#pragma once
// quince-server's calls, apart from the HTTP library that carries them: a request and an answer of
// our own and the table of routes (docs/server.md), so the library under them can be changed.
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "server/Service.h"

namespace server {

struct Request {
  std::string method;
  std::string target;  // the path with its query, as sent
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;
  std::vector<std::string> matches;  // the route's captured path parts

  std::string_view Path() const;
  // A header's value ("" when absent); names compare regardless of case.
  std::string Header(std::string_view name) const;
  // A value from the query, or from a form body (application/x-www-form-urlencoded).
  std::string Param(std::string_view name) const;
};

struct Response {
  int status = 200;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string contentType = "text/plain";
  std::string body;

  void SetHeader(std::string name, std::string value) { headers.emplace_back(std::move(name), std::move(value)); }
};

class Api {
 public:
  static constexpr std::size_t kMaxBody = 1 << 20;

  explicit Api(Service& service);
  // Answers one request: a route's answer, 404 for a path no route knows, 405 for a known path with
  // another method. Never throws.
  void Handle(Request& req, Response& res) const;

 private:
  using Handler = std::function<void(Request&, Response&)>;
  // A pattern's parts between slashes: literal, or "{id}" (1 to 64 of A-Z a-z 0-9 _ -) or "{n}"
  // (digits), which are captured.
  struct Route {
    std::string method;
    std::vector<std::string> parts;
    Handler handler;
  };
  void Add(std::string method, std::string pattern, Handler h);
  void Routes();

  Service& service_;
  std::vector<Route> routes_;
};

// "%41+b" → "A b": a query's or form's encoding undone.
std::string UrlDecode(std::string_view text);

}  // namespace server
