#include "server/Http.h"

#include <httplib.h>

#include <chrono>
#include <iostream>

#include "platform/sdk/Auth.h"
#include "server/ResetPage.h"

namespace server {
using engine::Json;

namespace {

void SendJson(httplib::Response& res, int status, const Json& body) {
  res.status = status;
  res.set_header("Cache-Control", "no-store");
  res.set_content(engine::DumpCompact(body), "application/json");
}

void SendError(httplib::Response& res, const ApiError& e) {
  SendJson(res, e.status, Json{{"error", {{"status", e.status}, {"code", e.code}, {"message", e.message}}}});
}

[[noreturn]] void BadRequest(const std::string& message) {
  throw ApiError{400, static_cast<int>(sdk::AuthError::Failure), message};
}

Json Body(const httplib::Request& req) {
  auto j = engine::ParseJson(req.body);
  if (!j || !j->is_object()) BadRequest("The body is not a JSON object.");
  return std::move(*j);
}

std::string Field(const Json& body, const char* name) {
  auto it = body.find(name);
  if (it == body.end()) return {};
  if (!it->is_string()) BadRequest(std::string("\"") + name + "\" is not a text.");
  return it->get<std::string>();
}

std::string Trim(std::string s) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!s.empty() && blank(s.back())) s.pop_back();
  std::size_t i = 0;
  while (i < s.size() && blank(s[i])) ++i;
  return s.substr(i);
}

int Level(const httplib::Request& req) {
  const std::string& t = req.matches[1].str();
  if (t.size() > 6) return -1;
  return std::stoi(t);
}

// Pages of the reset link: nothing loads from elsewhere, nothing frames them, the code in the
// address goes to no other site.
void SendPage(httplib::Response& res, int status, const std::string& html) {
  res.status = status;
  res.set_header("Cache-Control", "no-store");
  res.set_header("Referrer-Policy", "no-referrer");
  res.set_header("X-Frame-Options", "DENY");
  res.set_header("Content-Security-Policy",
                 "default-src 'none'; style-src 'unsafe-inline'; form-action 'self'; frame-ancestors 'none'");
  res.set_content(html, "text/html; charset=utf-8");
}

const char* kDeadLink =
    "This link does not work any more: it was used, it expired, or a newer mail replaced it. Ask for a new one "
    "in the game.";

}  // namespace

HttpServer::HttpServer(Service& service, Listen listen) : service_(service), listen_(std::move(listen)) {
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
  http_->set_payload_max_length(kMaxBody);
  http_->set_read_timeout(10, 0);
  http_->set_write_timeout(10, 0);
  http_->set_keep_alive_max_count(1000);
  Routes();
}

HttpServer::~HttpServer() = default;

bool HttpServer::Bind() {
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

void HttpServer::Run() { http_->listen_after_bind(); }
void HttpServer::Stop() { http_->stop(); }

void HttpServer::Routes() {
  Service& s = service_;
  using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;
  // Every handler's refusals and faults become a JSON error; a fault is logged without the
  // request's body or headers, which may hold passwords and tokens.
  auto guard = [](Handler h) {
    return [h](const httplib::Request& req, httplib::Response& res) {
      try {
        h(req, res);
      } catch (const ApiError& e) {
        SendError(res, e);
      } catch (const std::exception& e) {
        std::cerr << "quince-server: " << req.method << " " << req.path << " failed: " << e.what() << "\n";
        SendError(res, ApiError{500, static_cast<int>(sdk::AuthError::Failure),
                                "The server could not do that just now; nothing was changed."});
      }
    };
  };
  auto authed = [&s, guard](std::function<void(const Caller&, const httplib::Request&, httplib::Response&)> h) {
    return guard([&s, h](const httplib::Request& req, httplib::Response& res) {
      const std::string header = req.get_header_value("Authorization");
      const std::string prefix = "Bearer ";
      if (header.compare(0, prefix.size(), prefix) != 0)
        throw ApiError{401, static_cast<int>(sdk::AuthError::NoSignedInUser), "Sign in first."};
      h(s.Authorize(header.substr(prefix.size())), req, res);
    });
  };
  auto& h = *http_;

  h.Get("/v1/health", [&s](const httplib::Request&, httplib::Response& res) {
    SendJson(res, 200, Json{{"ok", true}, {"store", s.db().Kind()}});
  });

  h.Post("/v1/accounts", guard([&s](const httplib::Request& req, httplib::Response& res) {
           const Json b = Body(req);
           SendJson(res, 201, s.SignUp(Trim(Field(b, "email")), Field(b, "password")));
         }));
  h.Post("/v1/sessions", guard([&s](const httplib::Request& req, httplib::Response& res) {
           const Json b = Body(req);
           SendJson(res, 200, s.SignIn(Trim(Field(b, "email")), Field(b, "password")));
         }));
  h.Post("/v1/sessions/identity", guard([&s](const httplib::Request& req, httplib::Response& res) {
           const Json b = Body(req);
           SendJson(res, 200, s.SignInWithIdentity(Field(b, "provider"), Field(b, "token")));
         }));
  h.Post("/v1/sessions/refresh", guard([&s](const httplib::Request& req, httplib::Response& res) {
           SendJson(res, 200, s.Refresh(Field(Body(req), "refresh")));
         }));
  h.Post("/v1/sessions/end", guard([&s](const httplib::Request& req, httplib::Response& res) {
           s.SignOut(Field(Body(req), "refresh"));
           SendJson(res, 200, Json{{"signedOut", true}});
         }));
  h.Post("/v1/password-resets", guard([&s](const httplib::Request& req, httplib::Response& res) {
           s.SendReset(Trim(Field(Body(req), "email")));
           SendJson(res, 202, Json{{"sent", true}});
         }));
  h.Post("/v1/password-resets/confirm", guard([&s](const httplib::Request& req, httplib::Response& res) {
           const Json b = Body(req);
           s.ConfirmReset(Field(b, "code"), Field(b, "password"));
           SendJson(res, 200, Json{{"changed", true}});
         }));

  h.Get("/v1/me", authed([&s](const Caller& who, const httplib::Request&, httplib::Response& res) {
          SendJson(res, 200, s.Profile(who));
        }));
  h.Patch("/v1/me", authed([&s](const Caller& who, const httplib::Request& req, httplib::Response& res) {
            SendJson(res, 200, s.UpdateProfile(who, Body(req)));
          }));
  h.Put("/v1/me/picture", authed([&s](const Caller& who, const httplib::Request& req, httplib::Response& res) {
          SendJson(res, 200, s.PutPicture(who, req.get_header_value("Content-Type"), req.body));
        }));
  // Pictures are shown to other players, so they are read without a sign-in.
  h.Get(R"(/v1/pictures/([A-Za-z0-9_-]{1,64}))", guard([&s](const httplib::Request& req, httplib::Response& res) {
          auto picture = s.Picture(req.matches[1].str());
          if (!picture) throw ApiError{404, static_cast<int>(sdk::AuthError::Failure), "No picture."};
          res.set_header("X-Content-Type-Options", "nosniff");
          res.set_header("Cache-Control", "public, max-age=300");
          res.set_content(picture->second, picture->first.c_str());
        }));

  h.Get(R"(/v1/records/([A-Za-z0-9_-]{1,64}))",
        authed([&s](const Caller& who, const httplib::Request& req, httplib::Response& res) {
          SendJson(res, 200, s.GetRecord(who, req.matches[1].str()));
        }));
  h.Put(R"(/v1/records/([A-Za-z0-9_-]{1,64}))",
        authed([&s](const Caller& who, const httplib::Request& req, httplib::Response& res) {
          const Json b = Body(req);
          if (!b.contains("record")) BadRequest("\"record\" is missing.");
          auto v = b.find("baseVersion");
          if (v != b.end() && !v->is_number_integer()) BadRequest("\"baseVersion\" is not a whole number.");
          const Json* base = b.contains("base") && !b["base"].is_null() ? &b["base"] : nullptr;
          SendJson(res, 200, s.PutRecord(who, req.matches[1].str(), b["record"], v == b.end() ? 0 : v->get<std::int64_t>(), base));
        }));

  h.Post(R"(/v1/levels/(\d+)/scores)", authed([&s](const Caller& who, const httplib::Request& req, httplib::Response& res) {
           const Json b = Body(req);
           auto v = b.find("score");
           if (v == b.end() || !v->is_number_integer()) BadRequest("\"score\" is not a whole number.");
           SendJson(res, 200, s.SubmitScore(who, Level(req), v->get<std::int64_t>()));
         }));
  h.Get(R"(/v1/levels/(\d+)/scores)", authed([&s](const Caller& who, const httplib::Request& req, httplib::Response& res) {
          SendJson(res, 200, s.Scores(who, Level(req)));
        }));

  h.Get("/v1/friends", authed([&s](const Caller& who, const httplib::Request&, httplib::Response& res) {
          SendJson(res, 200, s.Friends(who));
        }));
  h.Post("/v1/friends", authed([&s](const Caller& who, const httplib::Request& req, httplib::Response& res) {
           const Json b = Body(req);
           const std::string email = Trim(Field(b, "email"));
           SendJson(res, 200, email.empty() ? s.AddFriend(who, Field(b, "uid")) : s.AddFriendByEmail(who, email));
         }));
  h.Delete(R"(/v1/friends/([A-Za-z0-9_-]{1,64}))",
           authed([&s](const Caller& who, const httplib::Request& req, httplib::Response& res) {
             s.RemoveFriend(who, req.matches[1].str());
             SendJson(res, 200, Json{{"removed", true}});
           }));
  h.Get("/v1/feed", authed([&s](const Caller& who, const httplib::Request&, httplib::Response& res) {
          SendJson(res, 200, s.Feed(who));
        }));
  h.Post("/v1/feed", authed([&s](const Caller& who, const httplib::Request& req, httplib::Response& res) {
           SendJson(res, 201, s.Share(who, Body(req)));
         }));

  h.Get("/reset", [](const httplib::Request& req, httplib::Response& res) {
    const std::string code = req.get_param_value("code");
    if (code.empty() || code.size() > 256)
      SendPage(res, 400, ResetFormPage("", kDeadLink));
    else
      SendPage(res, 200, ResetFormPage(code));
  });
  h.Post("/reset", [&s](const httplib::Request& req, httplib::Response& res) {
    const std::string code = req.get_param_value("code");
    const std::string password = req.get_param_value("password");
    if (password != req.get_param_value("confirm"))
      return SendPage(res, 400, ResetFormPage(code, "The two passwords are not the same."));
    try {
      s.ConfirmReset(code, password);
      SendPage(res, 200, ResetDonePage());
    } catch (const ApiError& e) {
      const bool dead = e.code == static_cast<int>(sdk::AuthError::InvalidActionCode) ||
                        e.code == static_cast<int>(sdk::AuthError::ExpiredActionCode);
      SendPage(res, e.status, dead ? ResetFormPage("", kDeadLink) : ResetFormPage(code, e.message));
    } catch (const std::exception& e) {
      std::cerr << "quince-server: POST /reset failed: " << e.what() << "\n";
      SendPage(res, 500, ResetFormPage(code, "The server could not do that just now; try again."));
    }
  });

  if (listen_.accessLog)
    h.set_logger([](const httplib::Request& req, const httplib::Response& res) {
      std::cerr << req.method << " " << req.path << " " << res.status << "\n";
    });
}

}  // namespace server
