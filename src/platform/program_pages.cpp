#include "platform/program_pages.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace korvane {

void release_program_pages() {
  char self[4096];
  const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
  if (length <= 0) return;
  self[length] = '\0';
  std::FILE* maps = std::fopen("/proc/self/maps", "re");
  if (!maps) return;
  char line[4352];
  while (std::fgets(line, sizeof line, maps)) {
    unsigned long start = 0, end = 0;
    char perms[5] = {};
    int path_at = 0;
    if (std::sscanf(line, "%lx-%lx %4s %*s %*s %*s %n", &start, &end, perms, &path_at) < 3 ||
        path_at == 0)
      continue;
    char* path = line + path_at;
    path[std::strcspn(path, "\n")] = '\0';
    // Only the file's own code: never written, so dropping a page loses
    // nothing, as it is read again from the file as it was. Read-only data is
    // left alone: its relocated part (the GOT, RELRO) was written by the
    // loader or the start-up code before it was made read-only, and the file
    // holds it unrelocated.
    if (perms[0] != 'r' || perms[1] != '-' || perms[2] != 'x' || perms[3] != 'p' ||
        std::strcmp(path, self) != 0)
      continue;
    ::madvise(reinterpret_cast<void*>(start), end - start, MADV_DONTNEED);
  }
  std::fclose(maps);
}

}  // namespace korvane
