#pragma once
// Where the journal is: a file path, or a PostgreSQL server named as libpq
// names one. Also the hiding of a password given on the command line, so
// that no message, log or process listing shows it. No libpq needed.
#include <string>
#include <string_view>

namespace korvane {

// Tells a server connection string from a file path: a URI (postgresql://,
// postgres://) or keyword=value pairs ("host=db1 dbname=shop"). A file whose
// name looks like one is given as ./NAME.
bool is_server_address(std::string_view text);

// `text` with every password in it replaced by "****": keyword form
// (password=...) and URI form (user:secret@host, ?password=...).
std::string masked_conninfo(std::string_view text);

// Overwrites the password in a command-line argument in place (the value of
// --journal=VALUE too), so that ps and /proc/PID/cmdline no longer show it.
void hide_password_in_argument(char* argument);

}  // namespace korvane
