#pragma once
// The page a reset mail's link opens: a small form for the new password, and the page that answers it.
#include <string>

namespace server {
std::string ResetFormPage(const std::string& code, const std::string& problem = {});
std::string ResetDonePage();
std::string HtmlEscape(const std::string& text);
}  // namespace server
