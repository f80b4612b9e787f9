/*
 * Builds a log-friendly copy of the text in two steps: it fixes the cut in input bytes, then
 * escapes byte by byte up to it, so the result can be longer than maxBytes.
 */
#include "platform/engine/Excerpt.h"

namespace engine {

std::string Excerpt(std::string_view text, std::size_t maxBytes) {
  std::size_t cut = text.size();
  if (cut > maxBytes) {
    cut = maxBytes;
    // Back up over continuation bytes so the excerpt ends on a whole character.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  }
  static const char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(cut + 16);
  for (std::size_t i = 0; i < cut; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    switch (c) {
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        // Bytes from 0x80 up are copied as they are, which keeps UTF-8 intact; 0x1B becomes \x1b.
        if (c < 0x20 || c == 0x7F) {
          out += "\\x";
          out += kHex[c >> 4];
          out += kHex[c & 0xF];
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  if (cut < text.size()) out += "\u2026 (" + std::to_string(text.size()) + " bytes)";
  return out;
}

}  // namespace engine
