/*
 * Builds and takes apart paths as text, and asks the system only for what text cannot tell: the
 * current folder, links, and what exists. absolute_path rests on current_folder, and real_path
 * falls back on absolute_path. make_folders works down the path and lets is_folder judge the end
 * result.
 */
#include "platform/path_text.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace korvane {

std::string join_path(std::string_view folder, std::string_view name) {
  std::string joined(folder);
  if (!joined.empty() && joined.back() != '/') joined += '/';
  joined += name;
  return joined;
}

std::string parent_folder(std::string_view path) {
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  const std::size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return "";
  std::string_view folder = path.substr(0, slash);
  while (folder.size() > 1 && folder.back() == '/') folder.remove_suffix(1);
  // For "/c" the slash is at 0 and nothing stands before it, so the root is given.
  return folder.empty() ? "/" : std::string(folder);
}

std::string normal_path(std::string_view path) {
  const bool absolute = path.starts_with('/');
  std::vector<std::string_view> parts;
  while (!path.empty()) {
    const std::size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    path.remove_prefix(slash == std::string_view::npos ? path.size() : slash + 1);
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      // A kept ".." must not be taken away by the next one: "a/../../b" drops "a", keeps the
      // second ".." and gives "../b".
      if (!parts.empty() && parts.back() != "..") {
        parts.pop_back();
        continue;
      }
      if (absolute) continue;
    }
    parts.push_back(part);
  }
  std::string normal = absolute ? "/" : "";
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) normal += '/';
    normal += parts[i];
  }
  return normal.empty() ? "." : normal;
}

std::optional<std::string> current_folder() {
  std::string folder(256, '\0');
  for (;;) {
    if (::getcwd(folder.data(), folder.size()) != nullptr) {
      folder.resize(folder.find('\0'));
      return folder;
    }
    // ERANGE alone means the buffer was too small; retrying on another error would never end.
    if (errno != ERANGE) return std::nullopt;
    folder.resize(folder.size() * 2);
  }
}

std::string absolute_path(std::string_view path) {
  if (path.starts_with('/')) return std::string(path);
  const std::optional<std::string> here = current_folder();
  return here ? join_path(*here, path) : std::string(path);
}

std::string real_path(const std::string& path) {
  // With a null buffer realpath allocates the result, which must be freed here.
  char* real = ::realpath(path.c_str(), nullptr);
  if (real == nullptr) return absolute_path(path);
  std::string resolved = real;
  std::free(real);
  return resolved;
}

int make_folders(const std::string& folder, bool* made) {
  if (made != nullptr) *made = false;
  // The search starts at 1 to pass over a leading slash: "/a/b" gives the steps "/a" and "/a/b",
  // parents first.
  for (std::size_t end = folder.find('/', 1);; end = folder.find('/', end + 1)) {
    const std::string step = folder.substr(0, end);
    struct stat st {};
    if (::stat(step.c_str(), &st) != 0) {
      if (errno != ENOENT) return errno;
      // Another program may make the folder between stat and mkdir, so EEXIST is no failure.
      if (::mkdir(step.c_str(), 0777) == 0) {
        if (made != nullptr && end == std::string::npos) *made = true;
      } else if (errno != EEXIST) {
        return errno;
      }
    }
    if (end == std::string::npos) break;
  }
  // stat also succeeds on a plain file, so the last step is checked to be a folder.
  return is_folder(folder) ? 0 : ENOTDIR;
}

bool same_file(const std::string& a, const std::string& b) {
  struct stat sa {};
  struct stat sb {};
  // An inode number is unique only within its device, so both must match.
  return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

bool is_folder(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace korvane
