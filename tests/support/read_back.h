#pragma once
// Strict readers of what `korvane journal` writes for other programs, as
// their parsers read it: CSV as RFC 4180 has it (a field in double quotes
// with each quote inside doubled; a quote nowhere else), and JSON as RFC 8259
// has it. Header only, for the tests and the fuzz targets alike.
#include <cctype>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvane::testing {

using CsvRows = std::vector<std::vector<std::string>>;

// The rows of `text`, each line ended by CRLF; none when it is not such CSV.
inline std::optional<CsvRows> parse_csv(std::string_view text) {
  CsvRows rows;
  std::vector<std::string> row;
  std::size_t i = 0;
  while (i < text.size()) {
    std::string field;
    if (text[i] == '"') {
      for (++i;; ++i) {
        if (i >= text.size()) return std::nullopt;
        if (text[i] == '"') {
          if (i + 1 < text.size() && text[i + 1] == '"') {
            field += '"';
            ++i;
            continue;
          }
          ++i;
          break;
        }
        field += text[i];
      }
    } else {
      while (i < text.size() && text[i] != ',' && text[i] != '\r' && text[i] != '\n') {
        if (text[i] == '"') return std::nullopt;
        field += text[i++];
      }
    }
    row.push_back(std::move(field));
    if (i < text.size() && text[i] == ',') {
      ++i;
      continue;
    }
    if (text.substr(i, 2) != "\r\n") return std::nullopt;
    i += 2;
    rows.push_back(std::move(row));
    row.clear();
  }
  return rows;
}

namespace json_detail {

struct Reader {
  std::string_view t;
  std::size_t i = 0;
  int depth = 0;

  void space() {
    while (i < t.size() && (t[i] == ' ' || t[i] == '\t' || t[i] == '\n' || t[i] == '\r')) ++i;
  }
  bool take(char c) {
    space();
    if (i < t.size() && t[i] == c) {
      ++i;
      return true;
    }
    return false;
  }
  bool word(std::string_view w) {
    if (t.substr(i, w.size()) != w) return false;
    i += w.size();
    return true;
  }
  bool string() {
    if (!take('"')) return false;
    while (i < t.size()) {
      const auto c = static_cast<unsigned char>(t[i++]);
      if (c == '"') return true;
      if (c < 0x20) return false;
      if (c != '\\') continue;
      if (i >= t.size()) return false;
      const char e = t[i++];
      if (e == 'u') {
        for (int k = 0; k < 4; ++k)
          if (i >= t.size() || !std::isxdigit(static_cast<unsigned char>(t[i++]))) return false;
      } else if (std::string_view("\"\\/bfnrt").find(e) == std::string_view::npos) {
        return false;
      }
    }
    return false;
  }
  bool digits() {
    const std::size_t from = i;
    while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) ++i;
    return i > from;
  }
  bool number() {
    if (i < t.size() && t[i] == '-') ++i;
    if (i < t.size() && t[i] == '0') {
      ++i;
    } else if (!digits()) {
      return false;
    }
    if (i < t.size() && t[i] == '.') {
      ++i;
      if (!digits()) return false;
    }
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
      ++i;
      if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
      if (!digits()) return false;
    }
    return true;
  }
  bool value() {
    if (++depth > 64) return false;
    space();
    bool ok = false;
    if (i >= t.size()) {
      ok = false;
    } else if (t[i] == '{') {
      ++i;
      ok = true;
      if (!take('}')) {
        do {
          space();
          ok = string() && take(':') && value();
        } while (ok && take(','));
        ok = ok && take('}');
      }
    } else if (t[i] == '[') {
      ++i;
      ok = true;
      if (!take(']')) {
        do ok = value();
        while (ok && take(','));
        ok = ok && take(']');
      }
    } else if (t[i] == '"') {
      ok = string();
    } else if (t[i] == 't' || t[i] == 'f' || t[i] == 'n') {
      ok = word("true") || word("false") || word("null");
    } else {
      ok = number();
    }
    --depth;
    return ok;
  }
};

}  // namespace json_detail

// Whether `text` is one JSON value and nothing more.
inline bool is_json(std::string_view text) {
  json_detail::Reader r{text};
  if (!r.value()) return false;
  r.space();
  return r.i == text.size();
}

}  // namespace korvane::testing
