/*
 * Turns the journal's values into text and writes them as CSV rows, JSON strings or aligned
 * tables, and splits command-line options from their values. Conversion from code page 437 comes
 * first: width_of, padded and json_string work on UTF-8 and count or pass its bytes accordingly.
 * The formatting functions return new strings and keep no state between calls.
 */
#include "cli/journal_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "console/cp437.h"
#include "journal/journal_names.h"

namespace korvane {

std::string utf8(const std::string& cp437) { return cp437_text_to_utf8(cp437); }

// Replaces one byte by one space, so the width stays the same. The bytes of longer UTF-8
// characters lie above 0x7F and are left alone.
std::string one_line(const std::string& text) {
  std::string out = text;
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
  return out;
}

std::string decimal(std::int64_t cents) {
  const bool negative = cents < 0;
  // Negating as unsigned keeps the lowest 64-bit value from overflowing. For -5 cents the
  // magnitude is 5, the fraction is filled to "05", and the result is "-0.05".
  const std::uint64_t magnitude =
      negative ? 0 - static_cast<std::uint64_t>(cents) : static_cast<std::uint64_t>(cents);
  std::string frac = std::to_string(magnitude % 100);
  if (frac.size() < 2) frac.insert(0, "0");
  return (negative ? "-" : "") + std::to_string(magnitude / 100) + "." + frac;
}

std::string number_text(SerialNumber n) {
  char text[40];
  const double v = n.value();
  // Below 2^53 a double holds each whole number exactly, so all digits can be printed. Others get
  // 17 significant digits, enough to read the same double back.
  if (v == std::floor(v) && std::fabs(v) < 9007199254740992.0)
    std::snprintf(text, sizeof text, "%.0f", v);
  else
    std::snprintf(text, sizeof text, "%.17g", v);
  return text;
}

std::string rate_text(const std::string& stored) {
  char* end = nullptr;
  const double v = std::strtod(stored.c_str(), &end);
  if (stored.empty() || end != stored.c_str() + stored.size() || !std::isfinite(v)) return stored;
  char text[64];
  // Narrowing to float gives the shortest decimal for single precision: a stored 8.100000381469727
  // comes out as "8.1". Text that is not a finite number is returned as stored.
  const auto r = std::to_chars(text, text + sizeof text, static_cast<float>(v),
                               std::chars_format::fixed);
  return r.ec == std::errc{} ? std::string(text, r.ptr) : stored;
}

std::string copies_text(double copies) { return number_text(SerialNumber(copies)); }

std::string status_word(EntryStatus status) {
  if (status == EntryStatus::skipped) return "reset";
  return std::string(status_name(status));
}

namespace {

// Quotes a field just when it has to. A quote inside is doubled, so 5" pipe becomes "5"" pipe".
std::string csv_field(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

std::size_t width_of(const std::string& text) {
  std::size_t chars = 0;
  // UTF-8 continuation bytes are skipped, so a two-byte letter counts as one column.
  for (const char c : text)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++chars;
  return chars;
}

}  // namespace

void split_option(std::string& arg, std::optional<std::string>& value) {
  // An option with nothing after the "=" gets an empty value, not a missing one, so its branch
  // must check for empty text.
  if (const std::size_t eq = arg.find('='); arg.starts_with("--") && eq != std::string::npos) {
    value = arg.substr(eq + 1);
    arg.resize(eq);
  }
}

std::optional<std::string> option_value(const std::vector<std::string>& args, std::size_t& i,
                                        const std::string& name, bool takes_value,
                                        std::optional<std::string>& value) {
  if (takes_value && !value) {
    if (i + 1 >= args.size()) return name + " needs a value";
    // The next word is taken whatever it looks like: "--from --to" makes "--to" the date.
    value = args[++i];
  } else if (!takes_value && value) {
    return name + " takes no value";
  }
  return std::nullopt;
}

void put_text(std::FILE* out, std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), out);
}

void csv_row(std::FILE* out, const std::vector<std::string>& fields) {
  std::string line;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i) line += ',';
    line += csv_field(fields[i]);
  }
  line += "\r\n";
  put_text(out, line);
}

std::string json_string(const std::string& text) {
  std::string out = "\"";
  for (const char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (b < 0x20 || b == 0x7F) {
      char esc[8];
      std::snprintf(esc, sizeof esc, "\\u%04x", b);
      out += esc;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// Cuts or fills to width characters, not bytes. With width 2, "año" is cut at the "o", byte 3, so
// the two-byte letter is not split.
std::string padded(const std::string& text, std::size_t width, bool right) {
  std::size_t chars = 0;
  std::size_t cut = text.size();
  for (std::size_t i = 0; i < text.size(); ++i) {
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

// Needs at least one column in the header for a terminal, since widths[0] is read. Elsewhere the
// rows go out tab-separated without the header.
void print_table(std::FILE* out, bool terminal, const std::vector<std::string>& header,
                 const std::vector<std::vector<std::string>>& rows, std::size_t left_columns) {
  if (!terminal) {
    for (const auto& row : rows) {
      std::string line;
      for (std::size_t i = 0; i < row.size(); ++i) line += (i ? "\t" : "") + one_line(row[i]);
      put_text(out, line + "\n");
    }
    return;
  }
  std::vector<std::size_t> widths(header.size());
  for (std::size_t i = 0; i < header.size(); ++i) widths[i] = width_of(header[i]);
  for (const auto& row : rows)
    for (std::size_t i = 0; i < row.size() && i < widths.size(); ++i)
      widths[i] = std::max(widths[i], width_of(row[i]));
  // The columns each line takes, the first line from the left edge, the
  // next ones indented under the first column.
  constexpr std::size_t screen = 80;
  // Two spaces between columns, one when that makes the row fit.
  std::size_t all = 0;
  for (const std::size_t w : widths) all += w + 2;
  // all counts a gap after the last column too, hence the 2 taken off.
  const std::string gap = all - 2 > screen ? " " : "  ";
  const std::size_t g = gap.size();
  const std::size_t indent = std::min<std::size_t>(widths[0] + 2, 12);
  std::vector<std::pair<std::size_t, std::size_t>> lines;  // [first, last)
  std::size_t first = 0;
  std::size_t used = 0;
  for (std::size_t i = 0; i < widths.size(); ++i) {
    const std::size_t start = lines.empty() ? 0 : indent;
    const std::size_t more = (i == first ? start : g) + widths[i];
    // Widths 10, 40 and 30 use 10, then 51 with a gap of one; 31 more would make 82, so the third
    // column starts a new line at 12 + 30 = 42. A column wider than the screen still gets a line,
    // because the first one is not moved.
    if (i > first && used + more > screen) {
      lines.emplace_back(first, i);
      first = i;
      used = indent + widths[i];
    } else {
      used += more;
    }
  }
  lines.emplace_back(first, widths.size());
  auto print_row = [&](const std::vector<std::string>& row) {
    for (std::size_t l = 0; l < lines.size(); ++l) {
      std::string line(l == 0 ? 0 : indent, ' ');
      for (std::size_t i = lines[l].first; i < lines[l].second; ++i) {
        if (i > lines[l].first) line += gap;
        // Columns from left_columns on are aligned right, and a short row is filled with blanks so
        // later columns keep their place.
        line += padded(i < row.size() ? one_line(row[i]) : "", widths[i], i >= left_columns);
      }
      while (!line.empty() && line.back() == ' ') line.pop_back();
      put_text(out, line + "\n");
    }
  };
  print_row(header);
  for (const auto& row : rows) print_row(row);
}

}  // namespace korvane
