#include "app/program_loop.h"

#include <optional>
#include <string>

#include "ui/colour_pairs.h"
#include "app/main_menu.h"
#include "base/errors.h"
#include "base/numbers.h"
#include "files/serial_number.h"
#include "setup/colour_scheme.h"
#include "setup/setup_file.h"
#include "setup/setup_menu.h"
#include "sheet/display.h"

namespace korvane {

namespace {

Next run_step(Program& p, Next next) {
  switch (next) {
    case Next::start:
      return start_up(p);
    case Next::main_menu:
      return main_menu(p);
    case Next::setup_menu:
      return show_setup_menu(p);
    case Next::show_sheet:
      return show_sheet(p);
    case Next::restart:
      return restart_program(p);
    case Next::end:
      break;
  }
  return Next::end;
}

}  // namespace

void run_program(Program& p) {
  Next next = Next::start;
  while (next != Next::end) {
    std::optional<RunError> failure;
    try {
      next = run_step(p, next);
    } catch (const Abandon&) {
      next = p.state.in_setup ? Next::setup_menu : Next::main_menu;
    } catch (const RunError& e) {
      // Before the handler is armed there is no screen to report on: main says it.
      if (!p.state.handler_armed) throw;
      failure = e;
    }
    // Reported outside the catch, so the handler's own key reads unwind normally.
    if (failure) {
      if (p.error_log) p.error_log->record({failure->number, p.state.doing, failure->detail});
      next = report_error(p.con, failure->number);
    }
  }
  end_program(p.con);
}

namespace {

Next start_up_as(Program& p, NumberingStart numbering) {
  // A freshly set text screen: all 25 rows blank, white on black.
  p.con.set_colours(7, 0);
  p.con.clear_screen();
  p.state.doing = "start-up";
  p.sheet.list_code = "L";
  p.sheet.item_capacity = 25;
  p.setup = read_setup(p.disk);
  p.sheet.comment = p.setup.default_comment;
  p.state.colours = apply_colour_scheme(p.setup, p.no_colour);
  use_normal(p);
  p.state.handler_armed = true;
  start_numbering(p, numbering);
  return Next::main_menu;
}

}  // namespace

Next start_up(Program& p) { return start_up_as(p, NumberingStart::program); }

Next restart_program(Program& p) {
  p.con.clear_screen();
  p.reset();
  return start_up_as(p, NumberingStart::restart);
}

void end_program(Console& con) {
  clear_screen_in(con, {7, 0});
  con.flush();
}

Next report_error(Console& con, int number) {
  con.clear_screen();
  // "has occured" is the program's own spelling, kept on purpose.
  con.print_at(
      25, 1,
      "Error No." + plain_number(static_cast<float>(number)) + "has occured. [ENTER] for menu: ");
  con.read_line_text("", {.question_mark = true, .stay_on_line = true, .keep_to_row = true});
  return Next::main_menu;
}

}  // namespace korvane
