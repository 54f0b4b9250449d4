// Placeholder until record files are built.
#include "console/record_file.h"

namespace korvane {

struct RecordFiles::OpenFile {};
RecordFiles::RecordFiles(DiskPort& disk) : disk_(disk) {}
RecordFiles::~RecordFiles() = default;
// Opening ignores the name and never reaches disk_, so a missing file raises no error here.
void RecordFiles::open_for_input(int, std::string_view) {}
void RecordFiles::open_for_output(int, std::string_view) {}
void RecordFiles::write_text_item(int, std::string_view) {}
void RecordFiles::write_number_item(int, float) {}
void RecordFiles::write_comma(int) {}
void RecordFiles::end_record_line(int) {}
// Nothing written is kept, so reads give an empty text or 0 whatever was written before.
std::string RecordFiles::read_text_item(int) { return ""; }
float RecordFiles::read_number_item(int) { return 0; }
void RecordFiles::close_all_files() {}
void RecordFiles::discard_all_files() {}

}  // namespace korvane
