#pragma once
// Paths as plain text, for the few places that build, show or compare one.
// The program keeps std::filesystem out: it is a large part of a static
// binary for what these few lines do.
#include <optional>
#include <string>
#include <string_view>

namespace korvane {

// `name` inside `folder`: "a" and "b" give "a/b", "a/" and "b" too; an empty
// folder gives `name` alone.
std::string join_path(std::string_view folder, std::string_view name);

// The folder part of `path`: "/a/b/c" gives "/a/b", "/c" gives "/", "c" and
// "" give "".
std::string parent_folder(std::string_view path);

// The same path without "." parts, doubled or trailing slashes, and with each
// ".." taking away the part before it (on the text only, no link is read):
// "/a/./b/../c/" gives "/a/c". ".." above the root is the root; a relative
// path keeps the ".." it cannot take away; nothing left is ".".
std::string normal_path(std::string_view path);

// The current folder; nothing when it cannot be read.
std::optional<std::string> current_folder();

// `path` joined to the current folder when it is relative, as it is
// otherwise; not normalised, so "shop/" stays "/work/shop/".
std::string absolute_path(std::string_view path);

// `path` with every link resolved, as the system finds it; `absolute_path`
// of it when it cannot be resolved (it is not there, say).
std::string real_path(const std::string& path);

// Makes `folder` and every missing folder above it. Gives 0 or the errno of
// the step that failed (ENOTDIR when something else has the name);
// `made`, when given, tells whether `folder` itself was made.
int make_folders(const std::string& folder, bool* made = nullptr);

// True when both paths name the same existing file or folder, however spelled.
bool same_file(const std::string& a, const std::string& b);

// True for a folder (or a link to one).
bool is_folder(const std::string& path);

}  // namespace korvane
