#include "platform/write_all.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <thread>

namespace korvane {
namespace {

struct Pipe {
  int fd[2] = {-1, -1};
  explicit Pipe(bool non_blocking_write) {
    EXPECT_EQ(::pipe(fd), 0);
    if (non_blocking_write) ::fcntl(fd[1], F_SETFL, ::fcntl(fd[1], F_GETFL) | O_NONBLOCK);
  }
  ~Pipe() {
    for (int f : fd)
      if (f >= 0) ::close(f);
  }
  std::string drain(std::size_t n) const {
    std::string got;
    char buf[4096];
    while (got.size() < n) {
      const ssize_t r = ::read(fd[0], buf, sizeof buf);
      if (r <= 0) break;
      got.append(buf, static_cast<std::size_t>(r));
    }
    return got;
  }
};

// More than a pipe holds, so that the writer must wait for the reader.
const std::string big = [] {
  std::string s;
  for (int i = 0; s.size() < 1024 * 1024; ++i) s += std::to_string(i) + ',';
  return s;
}();

TEST(WriteAll, EveryByteReachesAReaderThatTakesItInPieces) {
  for (const bool non_blocking : {false, true}) {
    SCOPED_TRACE(non_blocking ? "non-blocking" : "blocking");
    Pipe p(non_blocking);
    std::string got;
    std::thread reader([&] { got = p.drain(big.size()); });
    // A generous limit: it is the reader's pace, not a time, that is tested.
    EXPECT_EQ(write_all(p.fd[1], big.data(), big.size(), 60000), 0);
    reader.join();
    EXPECT_EQ(got, big);
  }
}

TEST(WriteAll, FailuresGiveTheirErrorNumber) {
  {
    Pipe full(true);
    EXPECT_EQ(write_all(full.fd[1], big.data(), big.size()), EAGAIN);  // no reader, no wait
  }
  {
    Pipe full(true);
    EXPECT_EQ(write_all(full.fd[1], big.data(), big.size(), 20), EAGAIN);  // waited, in vain
  }
  const int dev_full = ::open("/dev/full", O_WRONLY);
  ASSERT_GE(dev_full, 0);
  EXPECT_EQ(write_all(dev_full, "x", 1), ENOSPC);
  ::close(dev_full);
  EXPECT_EQ(write_all(-1, "x", 1), EBADF);
  EXPECT_EQ(write_all(-1, "", 0), 0);  // nothing to write is no failure
}

}  // namespace
}  // namespace korvane
