/*
 * Checks on account input that keep no state: a fault function returns the first problem it meets,
 * or nothing when the input passes. Both password checks share one upper limit in bytes, while the
 * minimum is in characters and applies only to a password being set.
 */
#include "platform/sdk/AccountForm.h"

#include "platform/sdk/LocalAuth.h"

namespace sdk {

std::string TrimBlanks(std::string s) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!s.empty() && blank(s.back())) s.pop_back();
  // A string of blanks is already empty here, so the result is "".
  std::size_t i = 0;
  while (i < s.size() && blank(s[i])) ++i;
  return s.substr(i);
}

std::string EmailKey(std::string email) {
  // Only the bytes A to Z change, whatever the locale; UTF-8 bytes pass through untouched.
  for (char& c : email)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return email;
}

std::size_t Utf8Length(const std::string& s) {
  std::size_t n = 0;
  // Skips UTF-8 continuation bytes (10xxxxxx): "é" is C3 A9, and only C3 counts, giving 1.
  for (unsigned char c : s) n += (c & 0xC0) != 0x80;
  return n;
}

namespace {
std::optional<FormFault> PasswordTooLong(const std::string& password) {
  // The limit itself is still allowed.
  if (password.size() <= LocalAuth::kMaxPasswordBytes) return std::nullopt;
  return FormFault{AuthError::InputTooLong,
                   "The password is too long (at most " + std::to_string(LocalAuth::kMaxPasswordBytes) + " bytes)."};
}
}  // namespace

std::optional<FormFault> EmailAndPasswordFault(const std::string& email, const std::string& password) {
  if (email.empty()) return FormFault{AuthError::MissingEmail, "An e-mail address is needed."};
  if (password.empty()) return FormFault{AuthError::MissingPassword, "A password is needed."};
  if (!LocalAuth::IsValidEmail(email)) return FormFault{AuthError::InvalidEmail, "The e-mail address is not valid."};
  return PasswordTooLong(password);
}

std::optional<FormFault> NewPasswordFault(const std::string& password) {
  if (password.empty()) return FormFault{AuthError::MissingPassword, "A password is needed."};
  if (auto fault = PasswordTooLong(password)) return fault;
  if (Utf8Length(password) < LocalAuth::kMinPasswordLength)
    return FormFault{AuthError::WeakPassword,
                     "The password needs at least " + std::to_string(LocalAuth::kMinPasswordLength) + " characters."};
  return std::nullopt;
}

}  // namespace sdk
