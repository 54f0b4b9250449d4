/*
 * Shows the built-in instructions as a fixed run of screens, an opening one and then the numbered
 * pages, and goes back to the main menu. The text is constant data in tables of lines, apart from
 * the code that draws it, so wording can change without touching the drawing. show_help clears the
 * screen and builds each heading, show_lines prints the body with its highlighted lines, and
 * next_page waits for a key and decides whether the run goes on. They share the console's current
 * colour pair: show_lines expects the normal pair on entry and leaves it set on return.
 */
#include "help/pages.h"

#include <string>
#include <string_view>
#include <vector>

#include "ui/colour_pairs.h"
#include "base/keys.h"

namespace korvane {

namespace {

// A line of a page: text in the normal pair, or a heading in the accent pair.
struct HelpLine {
  // A view and not a copy, so it must point at text that outlives the table; the string literals
  // used here last for the whole run. An empty text still gets its row, because the line ends
  // around it are printed all the same.
  std::string_view text;
  // False by default, so that a plain line can be written with its text alone; a line for the
  // accent pair has to add true.
  bool heading = false;
};

// One numbered screen. The title and the label share the top row, one at each edge, and the lines
// start two rows below it.
struct HelpPage {
  std::string_view title;
  // Typed by hand for each page and not worked out from its place in the table, so inserting or
  // moving a page means relabelling the ones after it.
  std::string_view label;
  // The longest pages hold 21 lines; with the heading and the blank row under it they take 23
  // rows. Count the rows again before adding a line, since show_lines prints whatever is here and
  // does not split it over two screens.
  std::vector<HelpLine> lines;
};

// Columns from the first letter of the title to the last character of the label. The two together
// must not be longer than this, because show_help gets the gap between them by subtraction.
constexpr int heading_width = 78;

// Kept apart from intro_text because show_help puts a line end after each of these lines, the last
// included. The empty third entry thus becomes the blank row between the underlined title and the
// text.
const std::vector<HelpLine> intro_heading = {
    {"                   Notes on printing the documentation", true},
    {"                   -----------------------------------", true},
    {"", true},
};

// Fifteen lines under a heading of three rows, 18 rows in all. The number of screens is written
// out in words, thirteen, for this one and the twelve in numbered_pages, so adding or removing a
// page there needs a change here too. The last line promises that Esc leaves from any screen,
// which show_help keeps by testing next_page after each one.
const std::vector<HelpLine> intro_text = {
    {"These notes are thirteen screens: this one and twelve numbered pages. Each of"},
    {"them can be printed just as it stands on the screen."},
    {""},
    {"To print a screen, make sure that the printer is switched on and on line,"},
    {"then hold down [SHIFT] and press [PRINT]. On some keyboards this key is"},
    {"labelled [PRTSCR] or [PRT]. The whole screen goes to the printer as shown."},
    {""},
    {"Two screens fit on one 8-1/2 x 11 inch sheet of paper. After every second"},
    {"screen, advance the paper by hand to the top of the next sheet before you"},
    {"print the next screen."},
    {""},
    {"The usual 'PRESS ANY KEY FOR NEXT PAGE' prompts have been left out of these"},
    {"screens, so that the printout looks better."},
    {""},
    {"Any key brings the next screen, and ESC on any screen returns to the menu."},
};

// The pages in reading order, which is the order they are shown in. The order matters: page 6
// sends the reader to "the next page" for the printer menu, and a topic that runs on repeats its
// title over neighbouring pages. Several texts also state how the rest of the program behaves,
// such as 2.5 hours at 30.25 being extended to 75.63 (75.625 rounded), and have to be changed
// together with that behaviour.
const std::vector<HelpPage>& numbered_pages() {
  // Built on the first call and kept until the program ends. A run that never gets past the
  // opening screen does not build it, and later calls return the same table.
  static const std::vector<HelpPage> pages = {
      {"PROGRAM DESCRIPTION:",
       "Page 1",
       {
           {"Korvane is a stand-alone writer of invoices with up to 25 item lines, and of"},
           {"any other document that is calculated like an invoice. The name printed on"},
           {"the document can be one of 18 names chosen from a menu (statement, purchase"},
           {"order, work order, receipt and more), or a name of your own."},
           {""},
           {"The program takes you through each document: the customer's name and"},
           {"address, then for each item the quantity, the description and the price"},
           {"each, then the discount, the comment line, the sales taxes and the shipping"},
           {"and handling charge. Korvane then calculates the document and shows it on"},
           {"the screen, where the edit screens let you correct any part of it."},
           {""},
           {"A finished document can be saved to disk and printed in any number of"},
           {"copies, all under the same serial number. The serial number goes up by one"},
           {"when the old invoice is cleared or when you leave the program. Each copy is"},
           {"numbered on the printout: 'copy 1 of 3', 'copy 2 of 3' and so on."},
           {""},
           {"Your company letterhead can be printed beside the heading of the document."},
           {"On a dot matrix printer the company name can be printed in expanded or"},
           {"emphasized characters and the address in condensed characters. Codes are"},
           {"ready for IBM Proprinters and compatibles and for Tandy printers in Tandy"},
           {"mode, and any other printer can be given codes of its own."},
       }},
      {"PROGRAM DESCRIPTION:",
       "Page 2",
       {
           {"Printers that are not listed can be used with codes of your own, typed in"},
           {"from the printer's manual (see B) Letterhead, under SETUP)."},
           {""},
           {"Press [F5] at the main menu for the setup menu. There you set the sales"},
           {"tax rates, the letterhead and its printer or your own printer codes, the"},
           {"default comment, the disclosure statement printed at the bottom, the top"},
           {"margin, the style of the horizontal lines, the name of the document and the"},
           {"defaults that let Korvane skip questions."},
           {""},
           {"BACKUP AND LOADING:", true},
           {""},
           {"Always keep a backup copy of Korvane and of its files, and work from a copy."},
           {"Korvane needs these files together, in the folder it is started from: the"},
           {"Korvane program file, INVSETUP (the setup file) and INVN (the serial number"},
           {"file)."},
           {""},
           {"Each kind of document needs a complete copy of its own: the program file,"},
           {"INVSETUP and INVN in a folder of their own. Give each program file a new"},
           {"name after its kind of document, for example STATEMNT for statements, so"},
           {"that you can tell the copies apart."},
       }},
      {"BACKUP AND LOADING:",
       "Page 3",
       {
           {"To copy Korvane to a floppy disk, put a blank formatted disk in the drive"},
           {"and copy the three required files to it with the system's copy command:"},
           {"the Korvane program file, INVSETUP and INVN. Make one such disk for each"},
           {"kind of document you write, and label it."},
           {""},
           {"To copy Korvane to the hard disk, first make a folder of its own for it,"},
           {"then copy the same three files into that folder with the system's copy"},
           {"command. Use one folder for each kind of document."},
           {""},
           {"Korvane keeps INVSETUP and INVN in the folder it is started from, and it"},
           {"does not start without INVSETUP there."},
           {""},
           {"To start Korvane from a floppy disk, make the floppy disk's folder the"},
           {"current folder and type the name of the program file."},
           {""},
           {"To start Korvane from the hard disk, change to its folder and type the name"},
           {"of the program file."},
           {""},
           {"Drives A: to D: are the folders named with the --drive option when Korvane"},
           {"is started; C: is the folder it is started from unless another is named."},
       }},
      {"PROGRAM FEATURES:",
       "Page 4",
       {
           {"   * Custom letterhead"},
           {"   * Name document anything"},
           {"   * Change horizontal line style"},
           {"   * Automatic serial numbers"},
           {"   * Copy numbers on printouts"},
           {"   * City, State, and THIRD tax"},
           {"   * Shipping & handling charge"},
           {"   * User defined default comment line"},
           {"   * Default comment line may be changed for each invoice"},
           {"   * Taxable and Non-Taxable sales"},
           {"   * Completely editable"},
           {"   * Color or monochrome selectable from menu"},
           {"   * Combination moving bar or single key menu"},
           {"   * Disk directory may be viewed from within program"},
           {"   * Starting serial number may be changed at any time"},
           {"   * Add or Delete lines"},
           {"   * Prompts take you through program"},
           // "#1O" with a letter O: the program's own text, kept on purpose.
           {"   * Cut-and-paste labels and #1O window envelope inserts printed optionally"},
           {"   * Each document may be saved to and loaded from disk in any drive or dir."},
           {"   * Defaults may be set to speed up input operation"},
       }},
      {"SETTING THE COLORS:",
       "Page 5",
       {
           {"Press [F4] at the main menu to choose the colors of the screens. Three"},
           {"palettes are offered: MONOCHROME, RED/WHITE/BLUE and BLUE/YELLOW/WHITE/BLACK."},
           {"Press 1, 2 or 3 to choose one. The choice is kept in the setup file"},
           {"INVSETUP, so the screens keep their colors every time Korvane starts."},
           {""},
           {"SETUP:", true},
           {""},
           {"Press [F5] at the main menu. You will see this menu:"},
           {""},
           {"A) Sales Tax"},
           {"B) Letterhead"},
           {"C) Default comment"},
           {"D) Disclaimer/Disclosure"},
           {"E) Set top margin"},
           {"F) Horizontal line style"},
           {"G) Name of document"},
           {"H) Default menu"},
           {"I) Change letterhead type style"},
           {"J) Set tab for letterhead"},
           {""},
           {"Select [A-J] or [ESC] for Menu"},
       }},
      {"SETUP:",
       "Page 6",
       {
           {"A) Sales Tax:"},
           {""},
           {"The tax rates are typed as decimals: 1% is typed as .01, 1-1/2% as .015 and"},
           {"6% as .06. You may set a city tax, a state tax and a third tax. The third"},
           {"tax is optional; it comes named COUNTY, and you may give it another name."},
           {"If you do not need it, press ENTER alone at its name and at its rate."},
           {"All the tax data is saved in the setup file INVSETUP."},
           {""},
           {"B) Letterhead:"},
           {""},
           {"First you are asked whether you want your company letterhead printed."},
           {"Answer N, and the answer is saved and you are back at the setup menu."},
           {"Answer Y, and you are asked for your company name, the address, the city,"},
           {"state and zip, and the phone number."},
           {""},
           {"Then you are asked whether the company name and address are to be printed"},
           {"in expanded and condensed characters, which works on dot matrix printers"},
           {"only. Answer N, and the letterhead is saved to be printed in standard"},
           {"characters. Answer Y, and the printer selection menu of the next page"},
           {"follows."},
       }},
      {"SETUP:",
       "Page 7",
       {
           {"B) Letterhead: (continued)"},
           {""},
           {"=================== PRINTER SELECTION MENU FOR LETTERHEAD ===================="},
           {"1) IBM Proprinter and compatibles (Expanded characters on COMPANY NAME)"},
           // "12O/13O" on both Tandy lines, letters O: the program's own text, kept on purpose.
           {"2) Tandy DMP 12O/13O (Tandy Mode) (Expanded characters on COMPANY NAME)"},
           {"3) IBM Proprinter and compatibles (Standard characters on COMPANY NAME)"},
           {"4) Tandy DMP 12O/13O (Tandy Mode) (Standard characters on COMPANY NAME)"},
           {"5) IBM Proprinter and compatibles (Emphasized characters on COMPANY NAME)"},
           {"6) OTHER PRINTER (Enter your own codes)"},
           {"=============================================================================="},
           {""},
           {"Press the key of your printer. If your printer is not listed, try the"},
           {"choices of a printer it is compatible with. If none of 1 to 5 works, press"},
           {"6 and enter the codes from your printer's manual: for each code you are"},
           {"asked whether the printer uses ESC (27) before it, and then for the decimal"},
           {"code itself, to start expanded print, to stop expanded print, to start"},
           {"condensed print and to stop condensed print."},
           {""},
           {"The codes are sent to the printer around the company name (expanded) and"},
           {"around the address lines and the phone number (condensed), so that the"},
           {"letterhead stands out on the page."},
       }},
      {"SETUP:",
       "Page 8",
       {
           {"B) Letterhead: (continued)"},
           {""},
           {"Choices 1 and 2 print the company name in double-wide characters and the"},
           {"address lines and the phone number in condensed characters."},
           {""},
           {"Choices 3 and 4 print the company name in standard width and the rest in"},
           {"condensed characters."},
           {""},
           {"Choice 5 prints the company name in emphasized characters and the rest in"},
           {"condensed characters."},
           {""},
           {"Double-wide characters take twice the room on the line, so a long company"},
           {"name may not fit. Choices 3 to 5 are meant for company names that are too"},
           {"long to be printed double wide."},
           {""},
           {"With choice 6 a long company name can be kept out of double width too:"},
           {"type the code that stops expanded print at both expanded prompts, the one"},
           {"that starts expanded print and the one that stops it."},
           {""},
           {"Everything you choose or type for the letterhead is saved in the setup file"},
           {"INVSETUP, and it is used for every document until you change it."},
       }},
      {"SETUP:",
       "Page 9",
       {
           {"C) Default comment:"},
           {""},
           {"The default comment is saved on disk and printed at the bottom of each"},
           {"invoice. It comes set to 'Thank you for your order'. You can change it at"},
           {"any time, for example to a seasonal greeting, and you can change it for a"},
           {"single invoice while you write it."},
           {""},
           {"D) Disclaimer/Disclosure:"},
           {""},
           {"An optional statement of up to 4 lines, printed at the bottom of the"},
           {"invoice in standard characters, for example your terms of payment, a"},
           {"warranty or a disclaimer. The statement can also be used to describe your"},
           {"business or the services you offer."},
           {""},
           {"E) Set top margin:"},
           {""},
           {"Korvane can feed the paper 6 lines before it prints each invoice, which"},
           {"gives a top margin of one inch. Answer Y if the top edge of the paper is at"},
           {"the print head when you start printing. Answer N if the paper is set about"},
           {"an inch above the print head, so that the margin is there already and no"},
           {"lines are fed."},
       }},
      {"SETUP:",
       "Page 1O",  // a letter O: the program's own text, kept on purpose
       {
           {"F) Horizontal line style:"},
           {""},
           {"Four styles are offered for the horizontal lines of the screens and of the"},
           {"printout: single or double solid lines, which need an IBM compatible"},
           {"printer, and dashes or equal signs, which other printers can print too."},
           {"Choose dashes or equal signs if your printer prints other characters."},
           {""},
           {"G) Name of document:"},
           {""},
           {"Choose one of 18 document names with the keys [A-R], or press [S] to type"},
           {"a name of your own. The name is asked first as it is to be printed on the"},
           {"document; blanks between its letters are recommended, as in I N V O I C E."},
           {"Then it is asked as it is to be shown on the screen."},
           {""},
           {"The name is stored in the setup file INVSETUP, so each kind of document"},
           {"needs a complete copy of its own of all the files: the program file,"},
           {"INVSETUP and INVN. Keep each copy in a folder of its own, and start the"},
           {"copy for the kind of document you want to write."},
       }},
      {"SETUP:",
       "Page 11",
       {
           {"H) Set Defaults:"},
           {""},
           {"Set the answers that fit most of your invoices, and Korvane skips those"},
           {"questions and uses the defaults, which speeds up the entry of each invoice."},
           {""},
           {"I) Change letterhead type style:"},
           {""},
           {"A quick way to the type style menu of the letterhead, without typing the"},
           {"company name and address again."},
           {""},
           {"J) Set tab for letterhead:"},
           {""},
           {"Sets the column where the letterhead is printed, from 31 to 50, so that it"},
           {"fits your paper and your company texts."},
       }},
      {"NOTES ON ENTERING NON-TAXABLE SERVICES:",
       "Page 12",
       {
           {"Services such as labor are often not taxable. There are two ways to enter"},
           {"them."},
           {""},
           {"A) On one line. Type 0 or the number of hours as the quantity, and then"},
           {"   the price per hour followed by the letter N. For 2.5 hours at $30.25 an"},
           {"   hour, type 2.5 as the quantity and 30.25N as the price: the line is"},
           {"   extended to $75.63 and it is not taxed."},
           {""},
           {"B) On two lines. On the first line type the description of the service,"},
           {"   with 0 as the quantity and 0 as the price, or press ENTER alone at both."},
           {"   Answer Y when you are asked for the next item. On the second line type"},
           {"   the hours as the quantity and the price per hour followed by N."},
           {""},
           {"Note that at the edit screen no description line can be added to a line"},
           {"that is already there: give a service all its lines when you first enter"},
           {"it, or add them as new items at the end of the list."},
           {""},
           {"Several description lines may be used for taxable sales too. Enter them as"},
           {"in B), with 0 as the quantity and as the price, answering Y each time you"},
           {"are asked for the next item, and give the last line of the item its"},
           {"quantity and its price, without the N."},
       }},
  };
  // The reference stays valid after the return because the table is static; an ordinary local
  // would be gone by then.
  return pages;
}

// The lines in turn, each but the last followed by a line end, so the cursor
// stays at the end of the page.
void show_lines(Console& con, const ColourPairs& colours, const std::vector<HelpLine>& lines) {
  // An empty list prints nothing and leaves the cursor where it was. Plain lines are printed in
  // whatever pair is in force, so the caller sets the normal pair first.
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // Placed before the line and not after it, so that the index alone tells when to leave it out:
    // three lines get two line ends.
    if (i > 0) con.new_line();
    if (lines[i].heading) use_pair(con, colours.accent);
    con.print_text(lines[i].text);
    // The normal pair comes back at once, because the lines that follow set none of their own.
    // Without this the rest of page 2, after "BACKUP AND LOADING:", would stay in the accent pair.
    if (lines[i].heading) use_pair(con, colours.normal);
  }
}

// Any key goes on; Esc leaves.
bool next_page(Console& con) {
  // Uses up one key press and tells the caller only whether to go on. There is no way back to an
  // earlier page: a key such as an arrow goes forward like the others.
  return con.wait_key() != key::esc;
}

}  // namespace

// Starts from the opening screen on each call; no position is remembered. The ways out are Esc on
// the opening screen, Esc on a numbered page and any key on the last page, and they all return
// Next::main_menu.
Next show_help(Program& p) {
  // The accent pair is chosen here for the whole heading, so the loop below sets no pair for its
  // lines.
  clear_screen_in(p.con, p.state.colours.accent);
  // Not done through show_lines, which would leave the cursor at the end of the last heading line.
  // Here that line is ended too, so the text starts on a row of its own.
  for (const HelpLine& line : intro_heading) {
    p.con.print_text(line.text);
    p.con.new_line();
  }
  // Has to come before show_lines, which sets a pair only around heading lines. intro_text has
  // none, so without this call the whole text would stay in the accent pair.
  use_normal(p);
  show_lines(p.con, p.state.colours, intro_text);
  // Tested here as well as in the loop, so that Esc on the opening screen leaves before the first
  // numbered page is drawn.
  if (!next_page(p.con)) return Next::main_menu;

  // A page needs no code of its own: an entry added to the table is shown in its place.
  for (const HelpPage& page : numbered_pages()) {
    // Pages differ in length, so each starts on an empty screen. Page 11 has 14 lines and the page
    // before it 18; without the clearing, the last rows of the longer one would remain below the
    // shorter.
    p.con.clear_screen();
    // Copied into a string because the title is only a view, and the blanks and the label are to
    // be added to it.
    std::string heading(page.title);
    // Enough blanks to end the label in column 78 whatever the two lengths are. "SETUP:" and "Page
    // 6" take 6 each, which leaves 66 blanks; the title of page 12 takes 39 and its label 7, which
    // leaves 32. The subtraction is done in unsigned numbers, so a title and label longer than 78
    // together would give a huge count and not a negative one, and the string constructor would
    // throw.
    heading += std::string(heading_width - page.title.size() - page.label.size(), ' ');
    heading += page.label;
    // The top row is not among the page's lines, so its pair is set here. Headings inside the
    // text, as on pages 2 and 5, are coloured by show_lines.
    use_accent(p);
    p.con.print_text(heading);
    p.con.new_line();
    // Needed before the body for the same reason as on the opening screen: show_lines takes over
    // the pair it finds for its plain lines.
    use_normal(p);
    // The line end before this one closed the heading row; this second one leaves a blank row
    // under it.
    p.con.new_line();
    show_lines(p.con, p.state.colours, page.lines);
    // Esc skips the pages that are left. On the last page the answer makes no difference, as the
    // loop is over and the same menu follows.
    if (!next_page(p.con)) return Next::main_menu;
  }
  return Next::main_menu;
}

}  // namespace korvane
