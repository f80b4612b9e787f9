#pragma once
// The account form's rules, one copy for the local service and quince-server: how an address is
// cleaned and keyed, and what is wrong with an address or a password, in the order the account
// screen expects (a missing address first, then a missing password, then what is wrong with them).
#include <cstddef>
#include <optional>
#include <string>

#include "platform/sdk/Auth.h"

namespace sdk {

struct FormFault {
  AuthError code;
  std::string message;
};

// Without the blanks a paste leaves at either end.
std::string TrimBlanks(std::string s);
// Addresses are ASCII (LocalAuth::IsValidEmail), so this is the whole of "regardless of case".
std::string EmailKey(std::string email);
std::size_t Utf8Length(const std::string& s);

std::optional<FormFault> EmailAndPasswordFault(const std::string& email, const std::string& password);
// A password being set: also long enough.
std::optional<FormFault> NewPasswordFault(const std::string& password);

}  // namespace sdk
