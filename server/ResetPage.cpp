/*
 * Builds the HTML of the password reset pages as strings, with no state and no input beyond the
 * arguments. ResetFormPage makes a form that posts the code and the password typed twice to
 * /reset, and ResetDonePage the page that confirms the change. Both wrap their body in Page, and
 * the form escapes its arguments with HtmlEscape first.
 */
#include "server/ResetPage.h"

namespace server {

std::string HtmlEscape(const std::string& text) {
  std::string out;
  for (char c : text) {
    // The result is built apart from the input, so the ampersands of the entities added here are
    // not escaped a second time. Both kinds of quote are covered, so the result also fits inside a
    // quoted attribute.
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

namespace {
// The body goes in as markup, unescaped: callers escape the variable parts.
std::string Page(const std::string& body) {
  return "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
         "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
         "<title>Quince: a new password</title><style>"
         "body{font-family:sans-serif;background:#fbeee0;color:#4a2a12;max-width:24em;margin:3em auto;padding:0 1em}"
         "h1{font-size:1.4em}label{display:block;margin:1em 0 .3em}input{width:100%;padding:.5em;font-size:1em;"
         "box-sizing:border-box}button{margin-top:1.2em;padding:.6em 1.4em;font-size:1em;background:#e8772e;color:#fff;"
         "border:0;border-radius:.4em}.problem{color:#b00020}</style></head><body>" +
         body + "</body></html>\n";
}
}  // namespace

std::string ResetFormPage(const std::string& code, const std::string& problem) {
  std::string body = "<h1>Choose a new password</h1>";
  if (!problem.empty()) body += "<p class=\"problem\" id=\"problem\">" + HtmlEscape(problem) + "</p>";
  // Without a code there is nothing to submit, so the page ends after the heading and the problem.
  if (code.empty()) return Page(body);
  body += "<form method=\"post\" action=\"/reset\">"
          "<input type=\"hidden\" name=\"code\" value=\"" + HtmlEscape(code) + "\">"
          "<label for=\"password\">New password</label>"
          "<input type=\"password\" id=\"password\" name=\"password\" autocomplete=\"new-password\" required minlength=\"6\">"
          "<label for=\"confirm\">The same again</label>"
          "<input type=\"password\" id=\"confirm\" name=\"confirm\" autocomplete=\"new-password\" required minlength=\"6\">"
          "<button type=\"submit\" id=\"save\">Save the password</button></form>";
  return Page(body);
}

std::string ResetDonePage() {
  return Page("<h1 id=\"done\">Your password is changed</h1><p>Go back to the game and sign in with the new password. "
              "Other devices signed in to this account have been signed out.</p>");
}

}  // namespace server
