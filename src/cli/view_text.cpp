/*
 * Turns values into the text that views print, and lays that text out. Conversion comes first:
 * json_string, padded and print_table expect UTF-8, so code page text must pass through utf8
 * before them, as json_text does. Widths are counted in characters by skipping UTF-8 continuation
 * bytes (10xxxxxx), never in bytes.
 */
#include "cli/view_text.h"

#include <algorithm>
#include <cmath>

#include "console/cp437.h"
#include "journal/accounts.h"

namespace korvane {

std::string utf8_to_cp437(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    const int length = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
    // A byte that starts no sequence, or one whose sequence runs past the end, is copied as it
    // stands, and reading goes on at the next byte.
    if (length == 1 || i + static_cast<std::size_t>(length) > text.size()) {
      out += static_cast<char>(c);
      ++i;
      continue;
    }
    // The mask keeps the lead byte's payload: for C3 A9, 3 shifted by 6 plus 29 hex gives E9, é,
    // which is byte 130. A character the code page lacks becomes '?'.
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
    // Control codes and 127 go out as their screen glyphs, so no raw control byte reaches the
    // output.
    if (b >= 32 && b < 127)
      out += c;
    else
      out += cp437_utf8(b);
  }
  return out;
}

std::string decimal(std::int64_t cents) { return decimal_text(cents); }

std::string number_text(SerialNumber n) {
  char text[40];
  const double v = n.value();
  // Below 2^53 a double holds every whole number exactly, so its plain digits are right; from
  // there on 17 significant digits are enough to read the same double back.
  if (v == std::floor(v) && std::fabs(v) < 9007199254740992.0)
    std::snprintf(text, sizeof text, "%.0f", v);
  else
    std::snprintf(text, sizeof text, "%.17g", v);
  return text;
}

namespace {

std::string csv_field(const std::string& text) {
  // Quotes are added just where needed, with inner ones doubled: 6" pipe, steel becomes "6"" pipe,
  // steel".
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

}  // namespace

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

std::string json_text(const std::string& cp437) { return json_string(utf8(cp437)); }

std::string padded(const std::string& text, std::size_t width, bool right) {
  std::size_t chars = 0;
  std::size_t cut = text.size();
  for (std::size_t i = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
    // Found at the first byte of the character after the last that fits, so the cut never splits a
    // character.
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

void print_table(std::FILE* out, const std::vector<std::string>& header,
                 const std::vector<std::vector<std::string>>& rows, const std::vector<bool>& right,
                 std::size_t flexible) {
  auto chars = [](const std::string& t) {
    std::size_t n = 0;
    for (const char c : t) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
  };
  std::vector<std::size_t> widths(header.size());
  for (std::size_t i = 0; i < header.size(); ++i) widths[i] = chars(header[i]);
  for (const auto& row : rows)
    for (std::size_t i = 0; i < row.size() && i < widths.size(); ++i)
      widths[i] = std::max(widths[i], chars(row[i]));
  // Needs at least one heading, as the size is unsigned; `flexible` must be a valid column and
  // `right` must have an entry for each.
  std::size_t others = header.size() - 1;  // the spaces between
  for (std::size_t i = 0; i < widths.size(); ++i)
    if (i != flexible) others += widths[i];
  // Lines aim at 79 columns. With 60 taken by the others, the flexible column may have 19; it is
  // never limited to fewer than 8.
  const std::size_t room = others < 72 ? 79 - others : 8;
  widths[flexible] = std::min(widths[flexible], room);
  auto line = [&](const std::vector<std::string>& row) {
    std::string text;
    for (std::size_t i = 0; i < row.size() && i < widths.size(); ++i)
      text += (i ? " " : "") + padded(row[i], widths[i], right[i]);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    std::fprintf(out, "%s\n", text.c_str());
  };
  line(header);
  for (const auto& row : rows) line(row);
}

}  // namespace korvane
