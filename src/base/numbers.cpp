#include "base/numbers.h"

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "base/errors.h"

namespace korvane {

namespace {

constexpr int sig_digits = 16;

// The magnitude of a value as 16 significant decimal digits and the number of
// digits before the point (0 or less for values below 1). Rounded half up from
// the exact binary value, so a tie is settled the same way the masks settle it.
struct Digits {
  std::string digits;  // exactly 16 characters '0'-'9'; all zeros for zero
  int point = 1;       // digits before the decimal point
};

// Adds one to the last digit of a digit string; true when the carry runs out
// of its left end (the string is then all zeros).
bool increment(std::string& s) {
  for (std::size_t i = s.size(); i-- > 0;) {
    if (s[i] != '9') {
      ++s[i];
      return false;
    }
    s[i] = '0';
  }
  return true;
}

Digits decimal_digits(float value) {
  const double magnitude = std::fabs(static_cast<double>(value));
  if (magnitude == 0) return {std::string(sig_digits, '0'), 1};
  // A float held as a double has at most a little over a hundred significant
  // decimal digits, so this prints it exactly.
  char buf[256];
  std::snprintf(buf, sizeof buf, "%.150e", magnitude);
  std::string all;
  const char* p = buf;
  for (; *p != '\0' && *p != 'e'; ++p)
    if (*p != '.') all += *p;
  const int exponent = std::atoi(p + 1);
  Digits d{all.substr(0, sig_digits), exponent + 1};
  if (all[sig_digits] >= '5' && increment(d.digits)) {
    d.digits = "1" + d.digits.substr(0, sig_digits - 1);
    ++d.point;
  }
  return d;
}

std::string drop_trailing_zeros(std::string s) {
  const std::size_t last = s.find_last_not_of('0');
  s.erase(last == std::string::npos ? 0 : last + 1);
  return s;
}

// The unsigned digits of the plain form.
std::string plain_digits(float value) {
  const double magnitude = std::fabs(static_cast<double>(value));
  if (magnitude == 0) return "0";
  // Never typed (text_value refuses it), but a runaway sum must still print.
  if (std::isnan(magnitude)) return "NaN";
  if (std::isinf(magnitude)) return "Inf";
  if (magnitude < 1e17 && std::floor(magnitude) == magnitude) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.0f", magnitude);
    return buf;
  }
  const Digits d = decimal_digits(value);
  const int exponent = d.point - 1;
  if (exponent < -1 || exponent >= 17) {
    std::string out(1, d.digits[0]);
    const std::string rest = drop_trailing_zeros(d.digits.substr(1));
    if (!rest.empty()) out += "." + rest;
    char exp_text[16];
    std::snprintf(exp_text, sizeof exp_text, "E%c%03d", exponent < 0 ? '-' : '+',
                  std::abs(exponent));
    return out + exp_text;
  }
  // 0.1 up to 17 integer digits: fixed notation, no 0 before the point.
  std::string whole;
  std::string fraction;
  if (d.point <= 0) {
    fraction = d.digits;  // exponent -1: the first digit follows the point
  } else {
    whole = d.digits.substr(0, static_cast<std::size_t>(d.point));
    if (d.point < sig_digits) fraction = d.digits.substr(static_cast<std::size_t>(d.point));
  }
  fraction = drop_trailing_zeros(fraction);
  return fraction.empty() ? whole : whole + "." + fraction;
}

struct Field {
  std::size_t begin = 0;  // first field character in the mask
  std::size_t end = 0;    // one past the last
  int integer_positions = 0;
  int decimals = 0;
  bool has_point = false;
  bool dollar = false;
  bool commas = false;
};

Field find_field(std::string_view mask) {
  Field f;
  std::size_t i = 0;
  for (; i < mask.size(); ++i) {
    const char c = mask[i];
    if (c == '#') break;
    if (c == '$' && i + 1 < mask.size() && mask[i + 1] == '$') break;
    if (c == '.' && i + 1 < mask.size() && mask[i + 1] == '#') break;
  }
  f.begin = i;
  if (i + 1 < mask.size() && mask[i] == '$' && mask[i + 1] == '$') {
    f.dollar = true;
    f.integer_positions = 2;
    i += 2;
  }
  for (; i < mask.size() && (mask[i] == '#' || mask[i] == ','); ++i) {
    ++f.integer_positions;
    if (mask[i] == ',') f.commas = true;
  }
  if (i < mask.size() && mask[i] == '.') {
    f.has_point = true;
    for (++i; i < mask.size() && mask[i] == '#'; ++i) ++f.decimals;
  }
  f.end = i;
  return f;
}

std::string with_commas(const std::string& whole) {
  std::string out;
  const std::size_t n = whole.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (i > 0 && (n - i) % 3 == 0) out += ',';
    out += whole[i];
  }
  return out;
}

}  // namespace

std::string plain_number(float value) {
  return (value < 0 ? "-" : " ") + plain_digits(value) + " ";
}

std::string file_number(float value) {
  return (value < 0 ? "-" : "") + plain_digits(value);
}

std::string format_using(std::string_view mask, float value) {
  const Field f = find_field(mask);
  std::string out(mask.substr(0, f.begin));
  const std::string_view after = mask.substr(f.end);
  if (!std::isfinite(value)) return out + "%" + file_number(value) + " " + std::string(after);
  const Digits d = decimal_digits(value);

  // Split the 16 digits at the point, then round half up to the mask's decimals.
  std::string whole;
  std::string fraction;
  if (d.point >= sig_digits) {
    whole = d.digits + std::string(static_cast<std::size_t>(d.point - sig_digits), '0');
  } else if (d.point > 0) {
    whole = d.digits.substr(0, static_cast<std::size_t>(d.point));
    fraction = d.digits.substr(static_cast<std::size_t>(d.point));
  } else {
    fraction = std::string(static_cast<std::size_t>(-d.point), '0') + d.digits;
  }
  const auto decimals = static_cast<std::size_t>(f.decimals);
  if (fraction.size() > decimals) {
    const bool round_up = fraction[decimals] >= '5';
    fraction.erase(decimals);
    if (round_up) {
      std::string both = whole + fraction;
      if (increment(both)) both = "1" + both;
      whole = both.substr(0, both.size() - decimals);
      fraction = both.substr(both.size() - decimals);
    }
  }
  fraction.resize(decimals, '0');
  const std::size_t first = whole.find_first_not_of('0');
  whole.erase(0, first == std::string::npos ? whole.size() : first);

  std::string field = whole.empty() && f.integer_positions > 0 ? "0" : whole;
  if (f.commas) field = with_commas(field);
  if (f.has_point) field += "." + fraction;
  if (value < 0) field = "-" + field;
  if (f.dollar) field = "$" + field;

  const int width = f.integer_positions + (f.has_point ? 1 + f.decimals : 0);
  if (static_cast<int>(whole.size()) > f.integer_positions ||
      static_cast<int>(field.size()) > width) {
    const std::string plain = plain_number(value);
    out += "%" + (value < 0 ? plain : plain.substr(1));
  } else {
    out += std::string(static_cast<std::size_t>(width) - field.size(), ' ') + field;
  }
  return out += after;
}

namespace {

// The number at the start of a text: either the value of an "&" number in
// another base, or the decimal part that fits the pattern, in the form strtof
// and strtod read ("" when there is no digit).
struct NumberText {
  bool based = false;
  double based_value = 0;
  std::string decimal;
};

NumberText number_text(std::string_view text) {
  std::size_t i = 0;
  const std::size_t n = text.size();
  auto at = [&](std::size_t k) { return k < n ? text[k] : '\0'; };
  auto is_digit = [](char c) { return c >= '0' && c <= '9'; };
  while (at(i) == ' ' || at(i) == '\t' || at(i) == '\n') ++i;

  if (at(i) == '&') {
    ++i;
    int base = 8;
    const char kind = at(i);
    if (kind == 'H' || kind == 'h')
      base = 16;
    else if (kind == 'B' || kind == 'b')
      base = 2;
    if (base != 8 || kind == 'O' || kind == 'o' || kind == 'Q' || kind == 'q') ++i;
    double result = 0;
    for (;; ++i) {
      const char c = at(i);
      int digit = -1;
      if (is_digit(c))
        digit = c - '0';
      else if (c >= 'A' && c <= 'F')
        digit = c - 'A' + 10;
      else if (c >= 'a' && c <= 'f')
        digit = c - 'a' + 10;
      if (digit < 0 || digit >= base) break;
      result = result * base + digit;
    }
    return {true, result, {}};
  }

  std::string number;
  if (at(i) == '+' || at(i) == '-') number += text[i++];
  bool any_digit = false;
  for (; is_digit(at(i)); ++i, any_digit = true) number += text[i];
  if (at(i) == '.') {
    // strtof reads the current locale's point; typed numbers always use ".".
    number += std::localeconv()->decimal_point;
    ++i;
    for (; is_digit(at(i)); ++i, any_digit = true) number += text[i];
  }
  if (!any_digit) return {};
  const char e = at(i);
  if (e == 'E' || e == 'e' || e == 'D' || e == 'd') {
    std::size_t k = i + 1;
    std::string exponent = "E";
    if (at(k) == '+' || at(k) == '-') exponent += text[k++];
    if (is_digit(at(k))) {
      for (; is_digit(at(k)); ++k) exponent += text[k];
      number += exponent;
    }
  }
  return {false, 0, number};
}

}  // namespace

float text_value(std::string_view text) {
  const NumberText number = number_text(text);
  if (number.based) {
    const auto value = static_cast<float>(number.based_value);
    if (std::isinf(value)) throw RunError{err::overflow, "typed number beyond single precision"};
    return value;
  }
  if (number.decimal.empty()) return 0;
  // Read as single precision directly, so no value is rounded twice.
  const float result = std::strtof(number.decimal.c_str(), nullptr);
  if (std::isinf(result))
    throw RunError{err::overflow, "typed number beyond single precision: " + number.decimal};
  return result;
}

double text_value_double(std::string_view text) {
  const NumberText number = number_text(text);
  if (number.based) return number.based_value;
  if (number.decimal.empty()) return 0;
  return std::strtod(number.decimal.c_str(), nullptr);
}

float to_single(double value) {
  const auto result = static_cast<float>(value);
  if (std::isinf(result) || std::isnan(result))
    throw RunError{err::overflow, "computed number beyond single precision"};
  return result;
}

std::int16_t to_integer(float value) {
  const double rounded = std::nearbyint(static_cast<double>(value));
  if (std::isnan(rounded)) return 0;
  if (rounded < -32768.0) return -32768;
  if (rounded > 32767.0) return 32767;
  return static_cast<std::int16_t>(rounded);
}

}  // namespace korvane
