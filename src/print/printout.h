#pragma once
// One copy of the document as one 66-line page of continuous forms. Every
// block has a fixed height, filled with blank lines or line feeds when it has
// nothing to say, so that each copy ends where the next form begins; no form
// feed is ever sent.
#include <functional>

#include "base/printer_channel.h"
#include "print/printed_document.h"

namespace korvane {

enum class CopyResult { completed, stopped };

// Asked after every item line: true when the operator pressed a key (which
// it takes), and the copy stops there.
using StopKeyCheck = std::function<bool()>;

// Called once the copy can no longer be stopped by a key, before its last
// lines (the totals and the disclaimer) go out: a copy is counted there, so
// that a count errs on the side of one copy more, never one fewer. What it
// raises stops the copy, nothing more of it sent.
using LastLinesFollow = std::function<void()>;

// Sends one page. `stopped` when the stop key was pressed during the item
// lines or the letterhead flags allow no header; nothing more of the page is
// sent then. Printer failures are raised by the channel.
CopyResult print_document_copy(PrinterChannel& out, const PrintedDocument& doc, float copy,
                               float copies, const StopKeyCheck& stop_key,
                               const LastLinesFollow& last_lines_follow = {});

}  // namespace korvane
