#pragma once
// A fuzz input taken apart: bytes from the front, numbers from the back, as
// libFuzzer's own helper takes them, so that the targets build with any
// compiler (the corpus replay of `make test` needs no clang) and read their
// seeds as the fuzzer does.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>

namespace korvane::fuzz {

class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  std::size_t remaining_bytes() const { return size_; }

  // The next `n` bytes from the front, fewer where the input ends.
  std::string ConsumeBytesAsString(std::size_t n) {
    n = std::min(n, size_);
    std::string out(reinterpret_cast<const char*>(data_), n);
    data_ += n;
    size_ -= n;
    return out;
  }
  std::string ConsumeRemainingBytesAsString() { return ConsumeBytesAsString(size_); }

  // A number in [min, max] from as many bytes off the back as the range
  // needs; min when the input has ended.
  template <typename T>
  T ConsumeIntegralInRange(T min, T max) {
    static_assert(std::is_integral_v<T> && sizeof(T) <= sizeof(std::uint64_t));
    const std::uint64_t range = static_cast<std::uint64_t>(max) - static_cast<std::uint64_t>(min);
    std::uint64_t result = 0;
    std::size_t offset = 0;
    while (offset < sizeof(T) * 8 && (range >> offset) > 0 && size_ != 0) {
      --size_;
      result = (result << 8) | data_[size_];
      offset += 8;
    }
    if (range != std::numeric_limits<std::uint64_t>::max()) result %= range + 1;
    return static_cast<T>(static_cast<std::uint64_t>(min) + result);
  }
  template <typename T>
  T ConsumeIntegral() {
    return ConsumeIntegralInRange<T>(std::numeric_limits<T>::min(), std::numeric_limits<T>::max());
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
};

}  // namespace korvane::fuzz
