#pragma once
// The system's paper, as Debian's libpaper tools read it: the PAPERSIZE
// variable, else the file the PAPERCONF variable names, else /etc/papersize;
// letter unless the first of these that is there names a4.
#include <string>

#include "stream/stream_layout.h"

namespace korvane {

// From the process's own environment and /etc/papersize.
Paper system_paper();

// The same from given values: a variable not set is null.
Paper system_paper(const char* papersize, const char* paperconf,
                   const std::string& etc_papersize);

}  // namespace korvane
