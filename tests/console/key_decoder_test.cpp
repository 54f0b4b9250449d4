#include "console/key_decoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/keys.h"

namespace korvane {
namespace {

// Feeds `bytes` at `now` and collects every key that comes out.
using Keys = std::vector<Key>;

Keys decode(KeyDecoder& d, std::string_view bytes, std::int64_t now = 0) {
  d.feed(bytes, now);
  Keys keys;
  while (auto k = d.take_key()) keys.push_back(*k);
  return keys;
}

Keys decode(std::string_view bytes) {
  KeyDecoder d;
  auto keys = decode(d, bytes);
  d.timeout(1000);
  while (auto k = d.take_key()) keys.push_back(*k);
  return keys;
}

struct SequenceCase {
  const char* family;
  std::string bytes;
  Key key;
};

// What each terminal family sends for each key, written out here independently
// of the decoder's own table.
const std::vector<SequenceCase> sequence_cases = {
    {"xterm/VT220/Linux/rxvt", "\x1b[A", key::up},
    {"xterm/VT220/Linux/rxvt", "\x1b[B", key::down},
    {"xterm/VT220/Linux/rxvt", "\x1b[C", key::right},
    {"xterm/VT220/Linux/rxvt", "\x1b[D", key::left},
    {"xterm/VT220/rxvt app cursor", "\x1bOA", key::up},
    {"xterm/VT220/rxvt app cursor", "\x1bOB", key::down},
    {"xterm/VT220/rxvt app cursor", "\x1bOC", key::right},
    {"xterm/VT220/rxvt app cursor", "\x1bOD", key::left},
    {"rxvt Shift", "\x1b[a", key::up},
    {"rxvt Shift", "\x1b[b", key::down},
    {"rxvt Shift", "\x1b[c", key::right},
    {"rxvt Shift", "\x1b[d", key::left},
    {"rxvt Ctrl", "\x1bOa", key::up},
    {"rxvt Ctrl", "\x1bOb", key::down},
    {"rxvt Ctrl", "\x1bOc", key::right},
    {"rxvt Ctrl", "\x1bOd", key::left},
    {"xterm", "\x1b[H", key::home},
    {"xterm", "\x1b[F", key::end},
    {"xterm app cursor", "\x1bOH", key::home},
    {"xterm app cursor", "\x1bOF", key::end},
    {"Linux/VT220/tmux", "\x1b[1~", key::home},
    {"Linux/VT220/tmux", "\x1b[4~", key::end},
    {"rxvt", "\x1b[7~", key::home},
    {"rxvt", "\x1b[8~", key::end},
    {"all", "\x1b[2~", key::insert},
    {"all", "\x1b[3~", key::del},
    {"all", "\x1b[5~", key::page_up},
    {"all", "\x1b[6~", key::page_down},
    {"xterm/VT220", "\x1bOP", key::f1},
    {"xterm/VT220", "\x1bOQ", key::f2},
    {"xterm/VT220", "\x1bOR", key::f3},
    {"xterm/VT220", "\x1bOS", key::f4},
    {"rxvt", "\x1b[11~", key::f1},
    {"rxvt", "\x1b[12~", key::f2},
    {"rxvt", "\x1b[13~", key::f3},
    {"rxvt", "\x1b[14~", key::f4},
    {"Linux", "\x1b[[A", key::f1},
    {"Linux", "\x1b[[B", key::f2},
    {"Linux", "\x1b[[C", key::f3},
    {"Linux", "\x1b[[D", key::f4},
    {"Linux", "\x1b[[E", key::f5},
    {"xterm/rxvt", "\x1b[15~", key::f5},
    {"all", "\x1b[17~", key::f6},
    {"all", "\x1b[18~", key::f7},
    {"all", "\x1b[19~", key::f8},
    {"all", "\x1b[20~", key::f9},
    {"all", "\x1b[21~", key::f10},
};

TEST(KeyDecoder, EverySequenceOfTheFourFamiliesGivesItsKey) {
  for (const auto& c : sequence_cases)
    EXPECT_EQ(decode(c.bytes), Keys{c.key}) << c.family << " " << c.bytes.substr(1);
}

TEST(KeyDecoder, EveryRowOfTheDecoderTableIsExercised) {
  for (const KeySequence& row : key_sequences()) {
    const bool covered = std::any_of(sequence_cases.begin(), sequence_cases.end(),
                                     [&](const SequenceCase& c) { return c.bytes == row.bytes; });
    EXPECT_TRUE(covered) << "no case for " << std::string(row.bytes).substr(1);
  }
}

TEST(KeyDecoder, SequencesSplitAcrossReadsStillDecode) {
  for (const auto& c : sequence_cases) {
    KeyDecoder d;
    Keys keys;
    std::int64_t now = 0;
    for (char b : c.bytes) {
      for (auto& k : decode(d, std::string(1, b), now)) keys.push_back(k);
      now += 20;  // each piece inside the Esc timeout of the one before
    }
    EXPECT_EQ(keys, Keys{c.key}) << c.family << " " << c.bytes.substr(1);
  }
}

TEST(KeyDecoder, SequencesBackToBackInOneRead) {
  EXPECT_EQ(decode("\x1b[A\x1bOP\x1b[[E\x1b[6~x"),
            (Keys{key::up, key::f1, key::f5, key::page_down, Key('x')}));
}

TEST(KeyDecoder, ModifiedCursorKeysGiveThePlainKeyAndModifiedFunctionKeysAreDropped) {
  const std::vector<std::pair<std::string, Keys>> cases = {
      {"\x1b[1;5A", {key::up}},       // xterm Ctrl-Up
      {"\x1b[1;2D", {key::left}},     // xterm Shift-Left
      {"\x1b[1;3H", {key::home}},     // xterm Alt-Home
      {"\x1b[5;5~", {key::page_up}},  // xterm Ctrl-PgUp
      {"\x1b[3;2~", {key::del}},      // xterm Shift-Del
      {"\x1bO5C", {key::right}},      // older xterm Ctrl-Right
      {"\x1b[7^", {key::home}},       // rxvt Ctrl-Home
      {"\x1b[2$", {key::insert}},     // rxvt Shift-Ins
      {"\x1b[8@", {key::end}},        // rxvt Ctrl-Shift-End
      {"\x1b[1;2P", {}},              // xterm Shift-F1
      {"\x1b[15;5~", {}},             // xterm Ctrl-F5
      {"\x1bO2Q", {}},                // older xterm Shift-F2
      {"\x1b[11^", {}},               // rxvt Ctrl-F1
      {"\x1b[21$", {}},               // rxvt Shift-F10
  };
  for (const auto& [bytes, keys] : cases) {
    Keys want = keys;
    want.push_back(Key('z'));
    EXPECT_EQ(decode(bytes + "z"), want) << bytes.substr(1);
  }
}

TEST(KeyDecoder, UnknownAndBrokenSequencesAreDroppedWhole) {
  // Each is followed by "z", which must come through alone: nothing of the
  // sequence may leak, and the decoder must be ready for plain text again.
  const std::vector<std::pair<std::string, Keys>> cases = {
      {"\x1b[23~", {}},                                  // F11
      {"\x1b[99~", {}},                                  // no such key
      {"\x1b[E", {}},                                    // xterm keypad 5
      {"\x1b[G", {}},                                    // Linux console keypad 5
      {"\x1b[?1;2c", {}},                                // a device report
      {"\x1b[[Z", {}},                                   // Linux form, no such key
      {"\x1bOx", {}},                                    // keypad in application mode
      {"\x1b[1;5;7;9;11;13;15;17;19;21;23;25;27~", {}},  // overlong
      {"\x1b[1\r", {key::enter}},                        // cut off by a control byte, which stays
      {"\x1b[\x1b[A", {key::up}},                        // cut off by the next sequence
      {"\x1bO\x7f", {key::backspace}},
  };
  for (const auto& [bytes, keys] : cases) {
    Keys want = keys;
    want.push_back(Key('z'));
    EXPECT_EQ(decode(bytes + "z"), want) << bytes.substr(1);
  }
  EXPECT_EQ(decode("\x1b[" + std::string(200, '1') + "~z"), Keys{Key('z')});
}

TEST(KeyDecoder, EscAndAKeyThatStartsNoSequenceAreTwoKeysInOrder) {
  // All in one read, as when typed fast, sent by Alt, or typed ahead.
  const std::vector<std::pair<std::string, Keys>> cases = {
      {"\x1bN", {key::esc, Key('N')}},           // Esc then N at once
      {"\x1bn", {key::esc, Key('n')}},           // Alt-n
      {"\x1b\r", {key::esc, key::enter}},        // Esc then Enter
      {"\x1b\r\n", {key::esc, key::enter}},      // ... as CR LF
      {"\x1b\x7f", {key::esc, key::backspace}},  // Alt-Backspace
      {"\x1b\t", {key::esc, key::tab}},          // Alt-Tab
      {"\x1b ", {key::esc, key::space}},         // Esc then Space
      {"\x1b"
       "1",
       {key::esc, Key('1')}},                                 // the clear-sheet dialog's answer
      {"\x1b\xc3\xa4", {key::esc, Key('\x84')}},              // Alt-ä
      {"\x1bNew", {key::esc, Key('N'), Key('e'), Key('w')}},  // typed ahead
      {"\x1b\x1b", {key::esc, key::esc}},                     // Esc Esc
      {"\x1b\x1b\x1b", {key::esc, key::esc, key::esc}},
      {"\x1b\x1bN", {key::esc, key::esc, Key('N')}},
      {"\x1b\x1b[A", {key::esc, key::up}},  // Esc then an arrow
      {"\x1bN\x1b[B", {key::esc, Key('N'), key::down}},
      {"\x1b[A", {key::up}},  // still one key each
      {"\x1bOP", {key::f1}},
      {"\x1b[20~", {key::f9}},
      {"\x1b[1;5x", {}},  // broken sequences: dropped whole
      {"\x1bO1x", {}},
  };
  for (const auto& [bytes, keys] : cases) {
    Keys want = keys;
    want.push_back(Key('z'));
    EXPECT_EQ(decode(bytes + "z"), want) << bytes.substr(1);
    EXPECT_EQ(decode(bytes), keys) << bytes.substr(1) << " at the end of the input";
  }
}

TEST(KeyDecoder, LoneEscWaitsTwentyFiveMilliseconds) {
  KeyDecoder d;
  EXPECT_TRUE(decode(d, "\x1b", 1000).empty());
  EXPECT_EQ(d.deadline(), 1025);
  d.timeout(1024);
  EXPECT_FALSE(d.has_key());
  d.timeout(1025);
  EXPECT_EQ(d.take_key(), key::esc);
  EXPECT_FALSE(d.deadline());
}

TEST(KeyDecoder, EscThenALateByteIsTwoKeys) {
  KeyDecoder d;
  decode(d, "\x1b", 0);
  // No timeout() in between: the byte itself shows the Esc has waited long enough.
  EXPECT_EQ(decode(d, "[A", 25), (Keys{key::esc, Key('['), Key('A')}));
  KeyDecoder quick;
  decode(quick, "\x1b", 0);
  EXPECT_EQ(decode(quick, "[A", 24), Keys{key::up});
}

TEST(KeyDecoder, AnotherEscTimeoutIsHonoured) {
  KeyDecoder slow(200);  // a slow link
  decode(slow, "\x1b", 0);
  EXPECT_EQ(slow.deadline(), 200);
  EXPECT_EQ(decode(slow, "[B", 150), Keys{key::down});
}

TEST(KeyDecoder, EscTimeoutFromTheEscdelaySetting) {
  const std::vector<std::pair<const char*, std::int64_t>> cases = {
      {nullptr, 25}, {"", 25},   {"100", 100},     {"1", 1},
      {"0", 1},      {"10", 10}, {"x", 25},        {"-5", 25},
      {"5ms", 25},   {" 5", 25}, {"10000", 10000}, {"99999999999999999999", 10000},
  };
  for (const auto& [text, ms] : cases)
    EXPECT_EQ(KeyDecoder::esc_timeout_from_setting(text), ms) << (text ? text : "unset");
}

TEST(KeyDecoder, EscFollowedQuicklyByASequence) {
  KeyDecoder d;
  EXPECT_EQ(decode(d, "\x1b", 0), Keys{});
  EXPECT_EQ(decode(d, "\x1b[B", 10), (Keys{key::esc, key::down}));
  EXPECT_EQ(decode(d, "\x1b\x1b\x1bOS", 100), (Keys{key::esc, key::esc, key::f4}));
}

TEST(KeyDecoder, EscTwiceThenNothingIsTwoEscs) {
  KeyDecoder d;
  EXPECT_EQ(decode(d, "\x1b\x1b", 0), Keys{key::esc});
  d.timeout(25);
  EXPECT_EQ(d.take_key(), key::esc);
  EXPECT_FALSE(d.take_key());
}

TEST(KeyDecoder, SequenceCutShortByTheTimeoutIsDropped) {
  KeyDecoder d;
  decode(d, "\x1b[1", 0);
  d.timeout(24);
  EXPECT_EQ(d.deadline(), 25);
  d.timeout(25);
  EXPECT_FALSE(d.has_key());
  EXPECT_EQ(decode(d, "a", 60), Keys{Key('a')});
}

TEST(KeyDecoder, PlainKeysAndControlBytes) {
  const std::vector<std::pair<std::string, Keys>> cases = {
      {"Az 9~", {Key('A'), Key('z'), Key(' '), Key('9'), Key('~')}},
      {"\r", {key::enter}},
      {"\n", {key::enter}},
      {"\r\n", {key::enter}},
      {"\r\r\n\n", {key::enter, key::enter, key::enter}},
      {"\n\r", {key::enter, key::enter}},
      {"\x7f", {key::backspace}},
      {"\b", {key::backspace}},
      {"\t", {key::tab}},
      {std::string("\0", 1), {}},
      {"\x01\x1a", {Key('\x01'), Key('\x1a')}},  // Ctrl-A, Ctrl-Z
      {"\x1c\x1f", {Key('\x1c'), Key('\x1f')}},
  };
  for (const auto& [bytes, keys] : cases) EXPECT_EQ(decode(bytes), keys);
}

TEST(KeyDecoder, CrAndLfInSeparateReadsAreStillOneEnter) {
  KeyDecoder d;
  EXPECT_EQ(decode(d, "\r", 0), Keys{key::enter});
  EXPECT_EQ(decode(d, "\n", 5), Keys{});
  EXPECT_EQ(decode(d, "\n", 10), Keys{key::enter});
}

TEST(KeyDecoder, Utf8LettersBecomeTheirCodePage437Codes) {
  const std::vector<std::pair<std::string, Keys>> cases = {
      {"ä", {Key('\x84')}},
      {"é", {Key('\x82')}},
      {"ñ", {Key('\xa4')}},
      {"ü", {Key('\x81')}},
      {"Ç", {Key('\x80')}},
      {"£", {Key('\x9c')}},
      {"¥", {Key('\x9d')}},
      {"ß", {Key('\xe1')}},
      {"Ä", {Key('\x8e')}},
      {"½", {Key('\xab')}},
      {"°", {Key('\xf8')}},
      {"μ", {Key('\xe6')}},  // Greek mu as micro
      {"€", {}},
      {"日", {}},
      {"😀", {}},
      {"§", {}},  // 21 in the lower half: a control code
      {"Ça va", {Key('\x80'), Key('a'), Key(' '), Key('v'), Key('a')}},
  };
  for (const auto& [bytes, keys] : cases) EXPECT_EQ(decode(bytes), keys) << bytes;
}

TEST(KeyDecoder, BrokenUtf8IsDropped) {
  EXPECT_EQ(decode("\xc3"
                   "a"),
            Keys{Key('a')});  // cut short
  EXPECT_EQ(decode("\xc0\x80"
                   "b"),
            Keys{Key('b')});  // overlong 0
  EXPECT_EQ(decode("\xe0\x80\x84"
                   "c"),
            Keys{Key('c')});  // overlong
  EXPECT_EQ(decode("\x80\xbf"
                   "d"),
            Keys{Key('d')});  // stray continuation bytes
  EXPECT_EQ(decode("\xff"
                   "e"),
            Keys{Key('e')});
  EXPECT_EQ(decode("\xc3\x1b[A"), Keys{key::up});
}

TEST(KeyDecoder, Utf8SplitAcrossReads) {
  KeyDecoder d;
  EXPECT_EQ(decode(d, "\xc3", 0), Keys{});
  EXPECT_EQ(decode(d, "\xb1", 500), Keys{Key('\xa4')});  // ñ
  EXPECT_EQ(decode(d, "\xe2\x96", 600), Keys{});
  EXPECT_EQ(decode(d, "\x91", 700), Keys{Key('\xb0')});  // ░
}

}  // namespace
}  // namespace korvane
