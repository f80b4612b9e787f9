/*
 * Maps HTTP requests to calls on the service and turns the results into JSON or, for the reset
 * link, HTML pages. The constructor fills a route table once; Handle splits the path, finds the
 * first route whose parts and method fit, stores the placeholder values in `req.matches` and runs
 * the handler. Handlers that need a signed-in player are wrapped so that the bearer token is
 * checked first. Refusals travel as ApiError exceptions and become answers in Handle, except on
 * the reset pages, which catch them to show a page.
 */
#include "server/Api.h"

#include <iostream>

#include "platform/sdk/AccountForm.h"
#include "platform/sdk/Auth.h"
#include "server/ResetPage.h"

namespace server {
using engine::Json;

namespace {

// Compares without regard to case for ASCII letters only, whatever the locale, which is what
// header names need.
bool SameLetters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// The value of `name` in "a=1&b=2", decoded; "" when absent.
std::string FindParam(std::string_view text, std::string_view name) {
  // The first pair with the name wins. Splitting comes before decoding, so an encoded "%26" inside
  // a value is not taken for a separator. In "a=1&b=2", looking for b skips "a=1", cuts the text
  // to "b=2" and returns "2".
  while (!text.empty()) {
    const std::size_t amp = text.find('&');
    const std::string_view pair = text.substr(0, amp);
    const std::size_t eq = pair.find('=');
    if (UrlDecode(pair.substr(0, eq)) == name) return eq == std::string_view::npos ? "" : UrlDecode(pair.substr(eq + 1));
    if (amp == std::string_view::npos) break;
    text.remove_prefix(amp + 1);
  }
  return {};
}

// An answer the service wrote as JSON text already (it splices stored or kept text into it).
void SendJsonText(Response& res, int status, std::string body) {
  res.status = status;
  res.SetHeader("Cache-Control", "no-store");
  res.contentType = "application/json";
  res.body = std::move(body);
}

void SendJson(Response& res, int status, const Json& body) { SendJsonText(res, status, engine::DumpCompact(body)); }

void SendError(Response& res, const ApiError& e) {
  // Drops headers the handler set before it threw, such as a cache time meant for a good answer;
  // SendJson then sets its own.
  res.headers.clear();
  SendJson(res, e.status, Json{{"error", {{"status", e.status}, {"code", e.code}, {"message", e.message}}}});
}

[[noreturn]] void BadRequest(const std::string& message) {
  throw ApiError{400, static_cast<int>(sdk::AuthError::Failure), message};
}

// An array or a bare value is refused as well, because the handlers look fields up by name.
Json Body(const Request& req) {
  auto j = engine::ParseJson(req.body);
  if (!j || !j->is_object()) BadRequest("The body is not a JSON object.");
  return std::move(*j);
}

// A missing field reads as "", leaving it to the service to refuse an empty value; a field of the
// wrong type is refused here.
std::string Field(const Json& body, const char* name) {
  auto it = body.find(name);
  if (it == body.end()) return {};
  if (!it->is_string()) BadRequest(std::string("\"") + name + "\" is not a text.");
  return it->get<std::string>();
}

// The "{n}" pattern has let only digits through, so stoi cannot fail on a letter, and the
// six-digit cap (at most 999999) keeps it from overflowing. A longer number becomes -1, which a
// digits-only path cannot spell.
int Level(const Request& req) {
  const std::string& t = req.matches.at(0);
  if (t.size() > 6) return -1;
  return std::stoi(t);
}

// Pages of the reset link: nothing loads from elsewhere, nothing frames them, the code in the
// address goes to no other site.
void SendPage(Response& res, int status, const std::string& html) {
  res.status = status;
  res.SetHeader("Cache-Control", "no-store");
  res.SetHeader("Referrer-Policy", "no-referrer");
  res.SetHeader("X-Frame-Options", "DENY");
  res.SetHeader("Content-Security-Policy",
                "default-src 'none'; style-src 'unsafe-inline'; form-action 'self'; frame-ancestors 'none'");
  res.contentType = "text/html; charset=utf-8";
  res.body = html;
}

const char* kDeadLink =
    "This link does not work any more: it was used, it expired, or a newer mail replaced it. Ask for a new one "
    "in the game.";

// Tells a link that can never work again from a refusal the player can mend, such as a new
// password that is not accepted. The reset page keeps the code in its form only in the second
// case.
bool IsDeadLink(const ApiError& e) {
  return e.code == static_cast<int>(sdk::AuthError::InvalidActionCode) ||
         e.code == static_cast<int>(sdk::AuthError::ExpiredActionCode);
}

// Skips the leading slash, which Handle has checked. "/v1/me" gives "v1" and "me"; "/v1/me/" gives
// a third, empty part and so does not match the same route.
std::vector<std::string> SplitPath(std::string_view path) {
  std::vector<std::string> parts;
  std::size_t at = 1;
  while (at <= path.size()) {
    const std::size_t slash = std::min(path.find('/', at), path.size());
    parts.emplace_back(path.substr(at, slash - at));
    at = slash + 1;
  }
  return parts;
}

// Parts are compared as sent, without percent-decoding, so an escaped slash cannot get into an
// "{id}". Only letters, digits, "_" and "-" pass there, up to 64 of them.
bool PartMatches(const std::string& pattern, std::string_view part) {
  if (pattern == "{n}")
    return !part.empty() && part.find_first_not_of("0123456789") == std::string_view::npos;
  if (pattern == "{id}")
    return !part.empty() && part.size() <= 64 &&
           part.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_-") ==
               std::string_view::npos;
  return pattern == part;
}

}  // namespace

std::string UrlDecode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  const auto hex = [](char c) {
    return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
  };
  // "%41" becomes 4 × 16 + 1 = 65, the letter A. An escape that is cut short or not hexadecimal
  // stays as written, so "100%" comes out unchanged.
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '+') {
      out += ' ';
    } else if (text[i] == '%' && i + 2 < text.size() && hex(text[i + 1]) >= 0 && hex(text[i + 2]) >= 0) {
      out += static_cast<char>(hex(text[i + 1]) * 16 + hex(text[i + 2]));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

// The view points into `target`, so it holds only while the request lives and its target is not
// changed.
std::string_view Request::Path() const {
  std::string_view t = target;
  return t.substr(0, t.find('?'));
}

std::string Request::Header(std::string_view name) const {
  // The first header of that name wins. An absent header and an empty one both read as "".
  for (const auto& [n, v] : headers)
    if (SameLetters(n, name)) return v;
  return {};
}

std::string Request::Param(std::string_view name) const {
  const std::size_t q = target.find('?');
  // The query is asked first; an empty value there falls through to the form body, just like a
  // missing one.
  if (q != std::string::npos) {
    std::string v = FindParam(std::string_view(target).substr(q + 1), name);
    if (!v.empty()) return v;
  }
  // Tests only the start of the header, so a charset after the type does no harm. A body of
  // another type is not searched.
  if (Header("Content-Type").rfind("application/x-www-form-urlencoded", 0) == 0) return FindParam(body, name);
  return {};
}

// The handlers keep a reference to the service, so it must outlive this object.
Api::Api(Service& service) : service_(service) { Routes(); }

void Api::Add(std::string method, std::string pattern, Handler h) {
  routes_.push_back(Route{std::move(method), SplitPath(pattern), std::move(h)});
}

void Api::Handle(Request& req, Response& res) const {
  const std::string_view path = req.Path();
  if (path.empty() || path[0] != '/') return SendError(res, ApiError{400, static_cast<int>(sdk::AuthError::Failure), "Bad path."});
  const std::vector<std::string> parts = SplitPath(path);
  // Remembers that the path exists under some method, so that a wrong method gets 405 and an
  // unknown path 404 after the loop.
  bool pathKnown = false;
  for (const Route& r : routes_) {
    if (r.parts.size() != parts.size()) continue;
    bool match = true;
    for (std::size_t i = 0; i < parts.size() && match; ++i) match = PartMatches(r.parts[i], parts[i]);
    if (!match) continue;
    pathKnown = true;
    if (r.method != req.method) continue;
    // Placeholders are stored from left to right, so a handler's `matches[0]` is the first one in
    // its pattern. They are filled only once both path and method fit.
    req.matches.clear();
    for (std::size_t i = 0; i < parts.size(); ++i)
      if (r.parts[i][0] == '{') req.matches.push_back(parts[i]);
    // Every handler's refusals and faults become a JSON error; a fault is logged without the
    // request's body or headers, which may hold passwords and tokens.
    try {
      r.handler(req, res);
    } catch (const ApiError& e) {
      SendError(res, e);
    } catch (const std::exception& e) {
      std::cerr << "quince-server: " << req.method << " " << path << " failed: " << e.what() << "\n";
      SendError(res, ApiError{500, static_cast<int>(sdk::AuthError::Failure),
                              "The server could not do that just now; nothing was changed."});
    }
    return;
  }
  if (pathKnown) return SendError(res, ApiError{405, static_cast<int>(sdk::AuthError::Failure), "Not allowed here."});
  SendError(res, ApiError{404, static_cast<int>(sdk::AuthError::Failure), "No such call."});
}

void Api::Routes() {
  Service& s = service_;
  // Wraps a handler so that it runs only with a Caller from Authorize. The handler is captured by
  // copy because the wrapper lives on in the route table after Routes returns.
  auto authed = [&s](std::function<void(const Caller&, Request&, Response&)> h) {
    return [&s, h](Request& req, Response& res) {
      const std::string header = req.Header("Authorization");
      const std::string_view prefix = "Bearer ";
      // A missing header is "" and fails this comparison too, so it gets the same 401. From
      // "Bearer abc" the text after the seven-character prefix, "abc", goes on to Authorize.
      if (header.compare(0, prefix.size(), prefix) != 0)
        throw ApiError{401, static_cast<int>(sdk::AuthError::NoSignedInUser), "Sign in first."};
      h(s.Authorize(header.substr(prefix.size())), req, res);
    };
  };

  Add("GET", "/v1/health", [&s](Request&, Response& res) {
    SendJson(res, 200, Json{{"ok", true}, {"store", s.db().Kind()}});
  });

  Add("POST", "/v1/accounts", [&s](Request& req, Response& res) {
    const Json b = Body(req);
    // Blanks around the address are trimmed, but the password is passed on as typed, since blanks
    // may be part of it.
    SendJson(res, 201, s.SignUp(sdk::TrimBlanks(Field(b, "email")), Field(b, "password")));
  });
  Add("POST", "/v1/sessions", [&s](Request& req, Response& res) {
    const Json b = Body(req);
    SendJson(res, 200, s.SignIn(sdk::TrimBlanks(Field(b, "email")), Field(b, "password")));
  });
  Add("POST", "/v1/sessions/identity", [&s](Request& req, Response& res) {
    const Json b = Body(req);
    SendJson(res, 200, s.SignInWithIdentity(Field(b, "provider"), Field(b, "token")));
  });
  // Needs no access token: this call is for the moment when that token has run out, and the
  // refresh token is the proof.
  Add("POST", "/v1/sessions/refresh", [&s](Request& req, Response& res) {
    SendJson(res, 200, s.Refresh(Field(Body(req), "refresh")));
  });
  Add("POST", "/v1/sessions/end", [&s](Request& req, Response& res) {
    s.SignOut(Field(Body(req), "refresh"));
    SendJson(res, 200, Json{{"signedOut", true}});
  });
  Add("POST", "/v1/password-resets", [&s](Request& req, Response& res) {
    s.SendReset(sdk::TrimBlanks(Field(Body(req), "email")));
    SendJson(res, 202, Json{{"sent", true}});
  });
  Add("POST", "/v1/password-resets/confirm", [&s](Request& req, Response& res) {
    const Json b = Body(req);
    s.ConfirmReset(Field(b, "code"), Field(b, "password"));
    SendJson(res, 200, Json{{"changed", true}});
  });

  Add("GET", "/v1/me", authed([&s](const Caller& who, Request&, Response& res) { SendJson(res, 200, s.Profile(who)); }));
  Add("PATCH", "/v1/me", authed([&s](const Caller& who, Request& req, Response& res) {
        SendJson(res, 200, s.UpdateProfile(who, Body(req)));
      }));
  Add("PUT", "/v1/me/picture", authed([&s](const Caller& who, Request& req, Response& res) {
        SendJson(res, 200, s.PutPicture(who, req.Header("Content-Type"), req.body));
      }));
  // Pictures are shown to other players, so they are read without a sign-in.
  Add("GET", "/v1/pictures/{id}", [&s](Request& req, Response& res) {
    auto picture = s.Picture(req.matches[0]);
    if (!picture) throw ApiError{404, static_cast<int>(sdk::AuthError::Failure), "No picture."};
    // The content was uploaded by a player, so the browser is told to keep to the declared type
    // and not guess another from the bytes.
    res.SetHeader("X-Content-Type-Options", "nosniff");
    // Shared caches may hold a picture for 300 seconds, so a new one can take five minutes to
    // show.
    res.SetHeader("Cache-Control", "public, max-age=300");
    res.contentType = picture->first;
    res.body = std::move(picture->second);
  });

  Add("GET", "/v1/records/{id}", authed([&s](const Caller& who, Request& req, Response& res) {
        SendJsonText(res, 200, s.GetRecordAnswer(who, req.matches[0]));
      }));
  Add("PUT", "/v1/records/{id}", authed([&s](const Caller& who, Request& req, Response& res) {
        const Json b = Body(req);
        if (!b.contains("record")) BadRequest("\"record\" is missing.");
        auto v = b.find("baseVersion");
        if (v != b.end() && !v->is_number_integer()) BadRequest("\"baseVersion\" is not a whole number.");
        // A null "base" counts as none. The pointer leads into `b`, which lives until PutRecord
        // has returned; a missing "baseVersion" is passed on as 0.
        const Json* base = b.contains("base") && !b["base"].is_null() ? &b["base"] : nullptr;
        SendJsonText(res, 200,
                     s.PutRecord(who, req.matches[0], b["record"], v == b.end() ? 0 : v->get<std::int64_t>(), base));
      }));

  Add("POST", "/v1/levels/{n}/scores", authed([&s](const Caller& who, Request& req, Response& res) {
        const Json b = Body(req);
        auto v = b.find("score");
        // A fraction such as 12.5 is refused rather than cut to a whole score.
        if (v == b.end() || !v->is_number_integer()) BadRequest("\"score\" is not a whole number.");
        SendJson(res, 200, s.SubmitScore(who, Level(req), v->get<std::int64_t>()));
      }));
  Add("GET", "/v1/levels/{n}/scores", authed([&s](const Caller& who, Request& req, Response& res) {
        SendJsonText(res, 200, s.Scores(who, Level(req)));
      }));

  Add("GET", "/v1/friends", authed([&s](const Caller& who, Request&, Response& res) { SendJson(res, 200, s.Friends(who)); }));
  Add("POST", "/v1/friends", authed([&s](const Caller& who, Request& req, Response& res) {
        const Json b = Body(req);
        const std::string email = sdk::TrimBlanks(Field(b, "email"));
        // The address takes precedence when both fields are sent; "uid" is read only if it is
        // missing or blank.
        SendJson(res, 200, email.empty() ? s.AddFriend(who, Field(b, "uid")) : s.AddFriendByEmail(who, email));
      }));
  Add("DELETE", "/v1/friends/{id}", authed([&s](const Caller& who, Request& req, Response& res) {
        s.RemoveFriend(who, req.matches[0]);
        SendJson(res, 200, Json{{"removed", true}});
      }));
  Add("GET", "/v1/feed", authed([&s](const Caller& who, Request&, Response& res) { SendJson(res, 200, s.Feed(who)); }));
  Add("POST", "/v1/feed", authed([&s](const Caller& who, Request& req, Response& res) {
        SendJson(res, 201, s.Share(who, Body(req)));
      }));

  // The page a reset mail's link opens: the form while the link is live, otherwise why not.
  Add("GET", "/reset", [&s](Request& req, Response& res) {
    const std::string code = req.Param("code");
    // Caught here because a browser is waiting: Handle would answer with JSON, not a page.
    try {
      s.CheckResetCode(code);
      SendPage(res, 200, ResetFormPage(code));
    } catch (const ApiError& e) {
      SendPage(res, e.status, IsDeadLink(e) ? ResetFormPage("", kDeadLink) : ResetFormPage(code, e.message));
    }
  });
  Add("POST", "/reset", [&s](Request& req, Response& res) {
    const std::string code = req.Param("code");
    const std::string password = req.Param("password");
    // Compared before the service is called, so a mistyped repeat does not spend the link; the
    // form comes back with its code for another try.
    if (password != req.Param("confirm"))
      return SendPage(res, 400, ResetFormPage(code, "The two passwords are not the same."));
    try {
      s.ConfirmReset(code, password);
      SendPage(res, 200, ResetDonePage());
    } catch (const ApiError& e) {
      // A dead link brings the form back without its code, since sending it again could not work.
      // After other refusals the code stays and the player can choose another password.
      SendPage(res, e.status, IsDeadLink(e) ? ResetFormPage("", kDeadLink) : ResetFormPage(code, e.message));
    } catch (const std::exception& e) {
      std::cerr << "quince-server: POST /reset failed: " << e.what() << "\n";
      SendPage(res, 500, ResetFormPage(code, "The server could not do that just now; try again."));
    }
  });
}

}  // namespace server
