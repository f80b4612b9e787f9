#pragma once
// A bad value quoted in a message: at most a short excerpt, control bytes escaped, so a damaged
// file cannot flood the log or put terminal codes on stderr.
#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

// "abc\n\x01…" style: \n \r \t and \xNN for other control bytes and DEL; cut after
// `maxBytes` input bytes (never inside a UTF-8 sequence) with "… (N bytes)" added.
std::string Excerpt(std::string_view text, std::size_t maxBytes = 48);

}  // namespace engine
