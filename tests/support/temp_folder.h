#pragma once
// A fresh folder under the system's temporary folder for one test, removed
// with everything in it when the TempFolder goes, also what the test made
// read-only.
#include <filesystem>
#include <string>
#include <string_view>

namespace korvane::testing {

class TempFolder {
 public:
  // The folder is named "<prefix>-XXXXXX"; throws std::runtime_error when it
  // cannot be made.
  explicit TempFolder(std::string_view prefix = "korvane");
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::filesystem::path& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

// The bytes of a file ("" when it cannot be read), and a file written with
// exactly these bytes, its folders made as needed.
std::string file_bytes(const std::filesystem::path& file);
void put_file(const std::filesystem::path& file, std::string_view bytes);

}  // namespace korvane::testing
