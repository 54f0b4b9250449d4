/*
 * Runs a program to its end in a forked child and gives its exit status with the bytes of its two
 * output files. The files lie in a temporary folder that goes with this call, so they are read
 * into the Outcome before it returns.
 */
#include "support/run_binary.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/temp_folder.h"

namespace korvane::testing {

namespace fs = std::filesystem;

Outcome run_binary(const fs::path& binary, const std::vector<std::string>& args,
                   const fs::path& folder) {
  const TempFolder dir("korvane-run");
  const fs::path out = dir / "out", err = dir / "err";
  const pid_t pid = fork();
  if (pid == 0) {
    const int in = ::open("/dev/null", O_RDONLY);
    const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(in, 0);
    ::dup2(o, 1);
    ::dup2(e, 2);
    if (!folder.empty() && ::chdir(folder.c_str()) != 0) _exit(126);
    std::vector<char*> argv{const_cast<char*>(binary.c_str())};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(binary.c_str(), argv.data());
    // A binary that cannot be executed shows as status 127, a folder that cannot be entered as
    // 126.
    _exit(127);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return Outcome{WIFEXITED(status) ? WEXITSTATUS(status) : -1, file_bytes(out), file_bytes(err)};
}

}  // namespace korvane::testing
