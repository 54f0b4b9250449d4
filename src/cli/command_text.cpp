/*
 * Converts texts between UTF-8 and code page 437, writes cents as exact decimals, and builds CSV
 * and JSON fields and fixed-width columns. The functions share no state and report no failure.
 * json_string and padded work on UTF-8, so code page texts go through utf8 first.
 */
#include "cli/command_text.h"

#include "console/cp437.h"

namespace korvane {

std::string utf8_to_cp437(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    const int length = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
    // Bytes that start no sequence, or one cut off by the end of the text, pass through unchanged.
    if (length == 1 || i + static_cast<std::size_t>(length) > text.size()) {
      out += static_cast<char>(c);
      ++i;
      continue;
    }
    // The mask keeps the lead byte's payload bits. For é, C3 A9: C3 & 1F = 3, then 3 << 6 | 29 hex
    // = E9, which is U+00E9.
    char32_t cp = c & (0x7F >> length);
    for (int k = 1; k < length; ++k) cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    out += static_cast<char>(cp437_from_unicode(cp).value_or('?'));
    i += static_cast<std::size_t>(length);
  }
  return out;
}


std::string utf8(const std::string& cp437) {
  std::string out;
  for (const char c : cp437) {
    const auto b = static_cast<std::uint8_t>(c);
    if (b >= 32 && b < 127)
      out += c;
    else
      out += cp437_utf8(b);
  }
  return out;
}

std::string decimal(std::int64_t cents) {
  const bool negative = cents < 0;
  // Negated as unsigned because the lowest 64-bit value has no positive counterpart. The sign is
  // added separately, or -5 would lose it in 5 / 100 = 0.
  const std::uint64_t magnitude =
      negative ? 0 - static_cast<std::uint64_t>(cents) : static_cast<std::uint64_t>(cents);
  std::string frac = std::to_string(magnitude % 100);
  if (frac.size() < 2) frac.insert(0, "0");
  return (negative ? "-" : "") + std::to_string(magnitude / 100) + "." + frac;
}


std::string csv_field(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

void csv_row(std::FILE* out, const std::vector<std::string>& fields) {
  std::string line;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i) line += ',';
    line += csv_field(fields[i]);
  }
  line += "\r\n";
  std::fputs(line.c_str(), out);
}

std::string json_string(const std::string& text) {
  std::string out = "\"";
  for (const char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (b < 0x20) {
      char esc[8];
      std::snprintf(esc, sizeof esc, "\\u%04x", b);
      out += esc;
    } else {
      out += c;
    }
  }
  return out + "\"";
}


std::string padded(const std::string& text, std::size_t width, bool right) {
  std::size_t chars = 0;
  std::size_t cut = text.size();
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Continuation bytes are not counted and never cut at, so a character is kept or dropped
    // whole.
    if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
    if (chars == width) {
      cut = i;
      break;
    }
    ++chars;
  }
  std::string t = text.substr(0, cut);
  const std::string pad(width > chars ? width - chars : 0, ' ');
  return right ? pad + t : t + pad;
}

}  // namespace korvane
