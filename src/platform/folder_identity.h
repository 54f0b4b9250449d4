#pragma once
// A working folder's identity: a random id made once and kept in the folder
// (.korvane.id). On a journal server it is part of the program's station,
// and the server keeps one program connected per identity: two tills made
// from one copied image (same machine name, same folder path) are otherwise
// one station and would share the number held. A copy of a folder carries
// its identity; removing the file in the copy gives it one of its own.
#include <string>

namespace korvane {

struct FolderIdentity {
  std::string id;       // 32 hex digits; empty when the folder has none
  std::string problem;  // why it cannot be had (one line); empty when fine
};

// The identity of `folder`; with `make`, made when the folder has none (a
// folder the program may not write in then has none, as it has no lock
// either). The file is created exclusively and never opened through a link.
FolderIdentity folder_identity(const std::string& folder, bool make);

}  // namespace korvane
