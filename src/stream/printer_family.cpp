#include "stream/printer_family.h"

namespace korvane {

// The two Tandy choices differ only in the code that starts the company
// name: ESC 14 for double width, ESC 15 for standard width.
PrinterFamily printer_family(const PrinterCodes& codes) {
  return codes == printer_choices[1] || codes == printer_choices[3] ? PrinterFamily::tandy
                                                                     : PrinterFamily::proprinter;
}

}  // namespace korvane
