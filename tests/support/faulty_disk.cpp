/*
 * Passes disk calls on to another disk and raises chosen errors at create, write, commit or
 * remove. Each fail_ call stores a shared Fault; create_file() hands the write and commit faults
 * that fit the name to a FaultyOutputFile wrapped around the output file below. Sharing means that
 * a `once` fault used up by one file is dead for the others too. Create and remove faults are
 * tested in the disk itself, before the disk below is called.
 */
#include "support/faulty_disk.h"

#include <cerrno>
#include <optional>
#include <stdexcept>
#include <utility>

#include "base/errors.h"
#include "platform/os_errors.h"

namespace korvane::testing {

enum class When { create, write, commit, remove };

struct FaultyDisk::Fault {
  When when;
  DiskError error;
  std::size_t at_byte;  // for When::write
  FaultScope scope;
  bool used = false;  // a `once` fault that fired

  // A fault without `once` stays live however often it fires; `used` matters only together with
  // it.
  bool live() const { return !(scope.once && used); }
};

namespace {

using Fault = FaultyDisk::Fault;

int errno_for(DiskError error) {
  switch (error) {
    case DiskError::no_space:
      return ENOSPC;
    case DiskError::read_only:
      return EROFS;
    case DiskError::io_error:
      return EIO;
    case DiskError::no_permission:
      return EACCES;
  }
  // Reached only by a value outside the enumerators; without it the function would end with no
  // return value.
  return EIO;
}

// The detail gets a marker, so a report tells an injected error from one the disk below raised.
RunError injected_error(DiskError error, const char* call, std::string_view name) {
  RunError e = os_error(errno_for(error), call, name);
  e.detail += " (injected)";
  return e;
}

// Folds only ASCII a to z, whatever the locale: "data.inv" equals "DATA.INV", while other bytes
// must match exactly.
bool same_name(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
  for (std::size_t i = 0; i < a.size(); ++i)
    if (upper(a[i]) != upper(b[i])) return false;
  return true;
}

bool applies(const Fault& f, When when, std::string_view name) {
  return f.when == when && f.live() && (f.scope.file.empty() || same_name(f.scope.file, name));
}

class FaultyOutputFile : public OutputFile {
 public:
  FaultyOutputFile(std::unique_ptr<OutputFile> inner, std::string name,
                   std::vector<std::shared_ptr<Fault>> faults, int& failures)
      : inner_(std::move(inner)),
        name_(std::move(name)),
        faults_(std::move(faults)),
        failures_(failures) {}

  void write(std::string_view bytes) override {
    // The first failure is kept and thrown again, without counting as another failure.
    if (failed_) throw *failed_;
    Fault* hit = nullptr;
    // Picks the live fault with the lowest byte that this chunk reaches, so the order in which
    // faults were added does not matter; on a tie the first added wins.
    for (const auto& f : faults_) {
      if (f->when == When::write && f->live() && f->at_byte <= written_ + bytes.size() &&
          (hit == nullptr || f->at_byte < hit->at_byte))
        hit = f.get();
    }
    if (hit == nullptr) {
      inner_->write(bytes);
      written_ += bytes.size();
      return;
    }
    // With 10 bytes written, a 20-byte chunk and a fault at byte 15, `before` is 14 - 10 = 4:
    // bytes 11 to 14 go below and byte 15 fails. The comparison keeps the unsigned subtraction
    // from wrapping.
    const std::size_t before = hit->at_byte - 1 > written_ ? hit->at_byte - 1 - written_ : 0;
    inner_->write(bytes.substr(0, before));
    written_ += before;
    fail(*hit, "write");
  }

  void commit() override {
    if (failed_) throw *failed_;
    for (const auto& f : faults_) {
      if (f->when == When::commit && f->live()) fail(*f, "commit");
    }
    inner_->commit();
  }

 private:
  [[noreturn]] void fail(Fault& f, const char* call) {
    f.used = true;
    ++failures_;
    failed_ = injected_error(f.error, call, name_);
    throw *failed_;
  }

  std::unique_ptr<OutputFile> inner_;
  std::string name_;
  std::vector<std::shared_ptr<Fault>> faults_;
  // Refers to the counter in the FaultyDisk, which must therefore outlive its output files.
  int& failures_;
  std::size_t written_ = 0;
  std::optional<RunError> failed_;
};

}  // namespace

int error_number(DiskError error) {
  return error_number_for_errno(errno_for(error));
}

FaultyDisk::FaultyDisk(DiskPort& inner) : inner_(inner) {}
FaultyDisk::~FaultyDisk() = default;

FaultyDisk& FaultyDisk::add(std::shared_ptr<Fault> fault) {
  faults_.push_back(std::move(fault));
  return *this;
}

FaultyDisk& FaultyDisk::fail_create(DiskError error, FaultScope scope) {
  return add(std::make_shared<Fault>(Fault{When::create, error, 0, std::move(scope)}));
}

FaultyDisk& FaultyDisk::fail_write_at(std::size_t byte_number, DiskError error, FaultScope scope) {
  // Byte 0 would make `at_byte - 1` wrap in write().
  if (byte_number == 0) throw std::invalid_argument("bytes are counted from 1");
  return add(std::make_shared<Fault>(Fault{When::write, error, byte_number, std::move(scope)}));
}

FaultyDisk& FaultyDisk::fail_commit(DiskError error, FaultScope scope) {
  return add(std::make_shared<Fault>(Fault{When::commit, error, 0, std::move(scope)}));
}

FaultyDisk& FaultyDisk::fail_remove(DiskError error, FaultScope scope) {
  return add(std::make_shared<Fault>(Fault{When::remove, error, 0, std::move(scope)}));
}

// Files already open hold their own pointers, so the faults attached to them stay in force.
void FaultyDisk::clear_faults() {
  faults_.clear();
}

std::string FaultyDisk::read_file(std::string_view name) {
  return inner_.read_file(name);
}

std::unique_ptr<OutputFile> FaultyDisk::create_file(std::string_view name) {
  for (const auto& f : faults_) {
    if (!applies(*f, When::create, name)) continue;
    f->used = true;
    ++failures_;
    throw injected_error(f->error, "create", name);
  }
  std::vector<std::shared_ptr<Fault>> attached;
  for (const auto& f : faults_) {
    if (applies(*f, When::write, name) || applies(*f, When::commit, name)) attached.push_back(f);
  }
  return std::make_unique<FaultyOutputFile>(inner_.create_file(name), std::string(name),
                                            std::move(attached), failures_);
}

std::vector<DirectoryEntry> FaultyDisk::list_drive(std::string_view drive) {
  return inner_.list_drive(drive);
}

std::uint64_t FaultyDisk::free_bytes(std::string_view drive) {
  return inner_.free_bytes(drive);
}

void FaultyDisk::remove_file(std::string_view name) {
  for (const auto& f : faults_) {
    if (!applies(*f, When::remove, name)) continue;
    f->used = true;
    ++failures_;
    throw injected_error(f->error, "remove", name);
  }
  inner_.remove_file(name);
}

}  // namespace korvane::testing
