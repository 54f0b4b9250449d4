/*
 * Sorts errno values into the fewer error numbers of the program, and joins the call, the name and
 * strerror's words into a detail that still tells apart causes sharing one number.
 */
#include "platform/os_errors.h"

#include <cerrno>
#include <cstring>
#include <string>

namespace korvane {

int error_number_for_errno(int errnum) {
  switch (errnum) {
    case ENOENT:
      return err::file_not_found;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return err::disk_full;
    case EROFS:
      return err::write_protected;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EBUSY:
    case ETXTBSY:
    case EEXIST:
      return err::access_error;
    case ENOTDIR:
    case ELOOP:
      return err::path_not_found;
    case EMFILE:
    case ENFILE:
      return err::too_many_files;
    case EIO:
      return err::disk_media_error;
    case ENXIO:
    case ENODEV:
    case ENOMEDIUM:
    case ESTALE:
    case ENOTCONN:
      return err::disk_not_ready;
    case ENAMETOOLONG:
    case EINVAL:
    case EILSEQ:
      return err::bad_file_name;
    // A value not listed, even 0, still gives an error number.
    default:
      return err::access_error;
  }
}

// Takes errnum by value, so a caller must save errno before another call can change it.
RunError os_error(int errnum, std::string_view call, std::string_view name) {
  std::string detail(call);
  detail += ' ';
  detail += name;
  detail += ": ";
  detail += std::strerror(errnum);
  return RunError{error_number_for_errno(errnum), detail};
}

}  // namespace korvane
