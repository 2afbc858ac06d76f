#include "platform/terminal/terminal_keys.h"

#include <gtest/gtest.h>

#include "platform/text/key_codes.h"

namespace platform {
namespace {

TEST(TerminalKeys, NamedKeysGiveThePcCodes) {
  const struct {
    TerminalKey key;
    uint8_t ch;
    uint8_t scan;
  } cases[] = {
      {TerminalKey::Right, 0xE0, 77},    {TerminalKey::CtrlRight, 0xE0, 116}, {TerminalKey::Left, 0xE0, 75},
      {TerminalKey::CtrlLeft, 0xE0, 115}, {TerminalKey::Home, 0xE0, 71},     {TerminalKey::PageDown, 0xE0, 81},
      {TerminalKey::Up, 0xE0, 72},       {TerminalKey::Delete, 0xE0, 83},     {TerminalKey::F1, 0, 59},
      {TerminalKey::F10, 0, 68},         {TerminalKey::F12, 0, 134},          {TerminalKey::KeypadHome, 0, 71},
      {TerminalKey::Enter, 13, 28},      {TerminalKey::Backspace, 8, 14},     {TerminalKey::BackTab, 0, 15},
  };
  for (const auto& c : cases) {
    const uint16_t code = PcKeyCode(c.key);
    EXPECT_EQ(keys::CharOf(code), c.ch) << static_cast<int>(c.key);
    EXPECT_EQ(keys::ScanOf(code), c.scan) << static_cast<int>(c.key);
  }
}

TEST(TerminalKeys, TypedCharactersGiveTheirCodes) {
  EXPECT_EQ(PcKeyCodeForCharacter(U'\r'), keys::kEnter);
  EXPECT_EQ(PcKeyCodeForCharacter(U'\n'), keys::kEnter);
  EXPECT_EQ(PcKeyCodeForCharacter(127), keys::kBackspace);
  EXPECT_EQ(PcKeyCodeForCharacter(8), keys::kBackspace);
  EXPECT_EQ(PcKeyCodeForCharacter(27), keys::kEsc);
  EXPECT_EQ(PcKeyCodeForCharacter(U'\t'), keys::kTab);
  EXPECT_EQ(PcKeyCodeForCharacter(U'k'), 'k');
  EXPECT_EQ(PcKeyCodeForCharacter(U'µ'), 230);
  EXPECT_EQ(PcKeyCodeForCharacter(U'°'), 248);
  EXPECT_FALSE(PcKeyCodeForCharacter(3));       // Ctrl-C is Ctrl-Break, not a key
  EXPECT_FALSE(PcKeyCodeForCharacter(U'€'));    // not on the PC's code page
}

// Bytes arriving at given times (ms), then a look at a later time: the keys decoded.
struct Arrival {
  std::string bytes;
  int64_t at = 0;
};

std::vector<TypedKey> Decode(const std::vector<Arrival>& arrivals, int64_t lookAt) {
  KeyDecoder decoder;
  std::vector<TypedKey> keys;
  const auto take = [&] {
    for (const TypedKey& key : decoder.Take()) keys.push_back(key);
  };
  for (const Arrival& arrival : arrivals) {
    decoder.Expire(arrival.at);
    decoder.Feed(arrival.bytes, arrival.at);
    take();
  }
  decoder.Expire(lookAt);
  take();
  return keys;
}

TypedKey Key(TerminalKey key) { return {key, 0}; }
TypedKey Char(char32_t ch) { return {std::nullopt, ch}; }

TEST(KeyDecoder, KeysRepliesAndTextByTheirBytesAndTimes) {
  using K = TerminalKey;
  const std::string longApc = "\x1b_G" + std::string(300, 'A') + "\x1b\\";
  const struct {
    std::vector<Arrival> arrivals;
    int64_t lookAt;
    std::vector<TypedKey> keys;
  } cases[] = {
      {{{"ab\r", 0}}, 0, {Char('a'), Char('b'), Char('\r')}},
      {{{"\x1b[A\x1bOB\x1b[1;5C\x1b[6~\x1bOP\x1b[24~", 0}}, 0,
       {Key(K::Up), Key(K::Down), Key(K::CtrlRight), Key(K::PageDown), Key(K::F1), Key(K::F12)}},
      // A key's sequence in two reads close together is one key.
      {{{"\x1b", 0}, {"[D", 5}}, 5, {Key(K::Left)}},
      // A lone Esc is the Esc key after its short delay, and not before.
      {{{"\x1b", 0}}, kEscapeGapMs, {Char(27)}},
      {{{"\x1b", 0}}, kEscapeGapMs - 1, {}},
      {{{"\x1b", 0}, {"[A", kEscapeGapMs + 5}}, kEscapeGapMs + 5, {Char(27), Char('['), Char('A')}},
      {{{"\x1bx", 0}}, 0, {Char(27), Char('x')}},
      // Replies, whole or in slow pieces, are dropped: nothing typed.
      {{{"\x1b[?62;", 0}, {"4;22c", 300}}, 400, {}},
      {{{"\x1b[12;40R\x1b[>41;379;0c\x1b[6;18;9t\x1b[?1;0;256S", 0}}, 0, {}},
      {{{"\x1b]11;rgb:0000/0000/0000\x1b\\\x1b]10;rgb:ffff/ffff/ffff\a", 0}}, 0, {}},
      {{{longApc.substr(0, 100), 0}, {longApc.substr(100), 500}, {"q", 600}}, 600, {Char('q')}},
      {{{"\x1bP1$r0m\x1b\\", 0}}, 0, {}},
      // An unknown key's sequence is dropped too.
      {{{"\x1b[1;3A\x1b[200~", 0}}, 0, {}},
      // A sequence left unfinished is dropped once it has been silent long enough; a key
      // after it comes through.
      {{{"\x1b[?6", 0}}, kSequenceGapMs, {}},
      {{{"\x1b[?6", 0}, {"k", kSequenceGapMs + 1}}, kSequenceGapMs + 1, {Char('k')}},
      // A control key breaks a sequence off and is a key itself.
      {{{"\x1b[?62;\x03", 0}}, 0, {Char(3)}},
      // UTF-8, also split across reads; malformed bytes are U+FFFD.
      {{{"\xc2\xb5\xe2\x82", 0}, {"\xac", 1}}, 1, {Char(U'µ'), Char(U'€')}},
      {{{"\xff\xc3", 0}, {"x", 1}}, 1, {Char(0xFFFD), Char(0xFFFD), Char('x')}},
      {{{"\xe2\x82\x1b[A", 0}}, 0, {Char(0xFFFD), Key(K::Up)}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Decode(c.arrivals, c.lookAt), c.keys) << c.arrivals.front().bytes;
  }
}

// The Esc key and a sequence that begins with Esc differ only in time. The pieces of each
// input arrive one gap apart: under the Esc key's short wait (1 and 10 ms) they are one key,
// over it (30 and 60 ms) a lone Esc is the Esc key and what follows is typed. Inside a sequence
// begun (ESC [, ESC O) the wait is long, so a sequence split there is one key at any gap.
TEST(KeyDecoder, EscOrSequenceByTheGapBetweenItsBytes) {
  using K = TerminalKey;
  constexpr int64_t kGaps[] = {1, 10, 30, 60};
  const std::vector<TypedKey> typedUp = {Char(27), Char('['), Char('A')};
  const std::vector<TypedKey> typedCtrlRight = {Char(27), Char('['), Char('1'), Char(';'), Char('5'), Char('C')};
  const struct {
    std::vector<std::string> pieces;
    std::vector<TypedKey> at[std::size(kGaps)];  // what each gap gives
  } cases[] = {
      {{"\x1b"}, {{Char(27)}, {Char(27)}, {Char(27)}, {Char(27)}}},
      {{"\x1b", "[A"}, {{Key(K::Up)}, {Key(K::Up)}, typedUp, typedUp}},
      {{"\x1b", "OP"},
       {{Key(K::F1)}, {Key(K::F1)}, {Char(27), Char('O'), Char('P')}, {Char(27), Char('O'), Char('P')}}},
      {{"\x1b", "[", "1", ";", "5", "C"},
       {{Key(K::CtrlRight)}, {Key(K::CtrlRight)}, typedCtrlRight, typedCtrlRight}},
      {{"\x1b[", "A"}, {{Key(K::Up)}, {Key(K::Up)}, {Key(K::Up)}, {Key(K::Up)}}},
      {{"\x1bO", "Q"}, {{Key(K::F2)}, {Key(K::F2)}, {Key(K::F2)}, {Key(K::F2)}}},
      {{"\x1b[1;5", "C"}, {{Key(K::CtrlRight)}, {Key(K::CtrlRight)}, {Key(K::CtrlRight)}, {Key(K::CtrlRight)}}},
      // Two Esc keys, and Alt-x, whatever the gap.
      {{"\x1b", "\x1b"}, {{Char(27), Char(27)}, {Char(27), Char(27)}, {Char(27), Char(27)}, {Char(27), Char(27)}}},
      {{"\x1b", "x"}, {{Char(27), Char('x')}, {Char(27), Char('x')}, {Char(27), Char('x')}, {Char(27), Char('x')}}},
      // A reply split after its start is dropped whole at any gap.
      {{"\x1b[?62;", "22c"}, {{}, {}, {}, {}}},
  };
  for (const auto& c : cases) {
    for (std::size_t g = 0; g < std::size(kGaps); ++g) {
      std::vector<Arrival> arrivals;
      for (std::size_t i = 0; i < c.pieces.size(); ++i) {
        arrivals.push_back({c.pieces[i], static_cast<int64_t>(i) * kGaps[g]});
      }
      // Looked at long after the last byte: whatever was held has been given up.
      const int64_t lookAt = arrivals.back().at + kSequenceGapMs;
      EXPECT_EQ(Decode(arrivals, lookAt), c.at[g]) << c.pieces.front() << "... " << kGaps[g] << " ms apart";
    }
  }
}

TEST(KeyDecoder, TerminfoSequencesComeFirst) {
  KeyDecoder decoder({{"\x1b[A", TerminalKey::CtrlUp}, {"\x1b[A", TerminalKey::Up}});
  decoder.Feed("\x1b[A", 0);
  EXPECT_EQ(decoder.Take(), std::vector<TypedKey>{Key(TerminalKey::CtrlUp)});
}

TEST(KeyDecoder, TheDeadlineIsShortAfterAnEscAndLongInsideASequence) {
  KeyDecoder decoder;
  EXPECT_FALSE(decoder.Deadline());
  decoder.Feed("\x1b", 100);
  EXPECT_EQ(decoder.Deadline(), 100 + kEscapeGapMs);
  decoder.Feed("[?", 110);
  EXPECT_EQ(decoder.Deadline(), 110 + kSequenceGapMs);
  decoder.Feed("1c", 120);
  EXPECT_FALSE(decoder.Deadline());
}

TEST(KeyDecoder, EveryCommonSequenceIsAKnownKey) {
  for (const KeySequence& sequence : CommonKeySequences()) {
    KeyDecoder decoder;
    decoder.Feed(sequence.bytes, 0);
    EXPECT_EQ(decoder.Take(), std::vector<TypedKey>{Key(sequence.key)}) << sequence.bytes.substr(1);
  }
}

}  // namespace
}  // namespace platform
