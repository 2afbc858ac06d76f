#pragma once
// The terminal's keys as PC key codes: a pure mapping, tested with tables.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/terminal/input_tokenizer.h"

namespace platform {

enum class TerminalKey {
  Up, Down, Left, Right, Home, End, PageUp, PageDown, Insert, Delete,
  CtrlUp, CtrlDown, CtrlLeft, CtrlRight, CtrlHome, CtrlEnd, CtrlPageUp, CtrlPageDown,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  KeypadHome, KeypadUp, KeypadPageUp, KeypadLeft, KeypadCentre, KeypadRight,
  KeypadEnd, KeypadDown, KeypadPageDown, KeypadEnter,
  Backspace, Enter, BackTab,
};

// PC code of a named key (grey cursor-block keys in the enhanced E0h form).
uint16_t PcKeyCode(TerminalKey key);

// PC code of a typed character (a Unicode code point from the terminal); nothing for a
// character the PC keyboard cannot type. Ctrl-C is not here: it is the Ctrl-Break key.
std::optional<uint16_t> PcKeyCodeForCharacter(char32_t ch);

// The escape sequences keys send: terminfo's for this terminal first, then these, the
// common forms of xterm, rxvt, the Linux console and their kin (either cursor-key mode).
struct KeySequence {
  std::string bytes;
  TerminalKey key;
};
std::vector<KeySequence> CommonKeySequences();

// How long the rest of a sequence may take. After a lone Esc only a moment (the user's Esc
// key); inside a sequence begun (ESC [, ESC ], ...) long, so that a reply which comes slowly
// over a slow link is still read to its end and dropped, not typed.
inline constexpr int kEscapeGapMs = 25;
inline constexpr int kSequenceGapMs = 1000;

// One typed thing: a named key or a character (a Unicode code point, controls included).
struct TypedKey {
  std::optional<TerminalKey> key;
  char32_t character = 0;
  bool operator==(const TypedKey&) const = default;
};

// Terminal input bytes to keys: a pure function of the bytes and the times they came.
// UTF-8 is decoded (a malformed byte is U+FFFD); a sequence that is no key (a terminal's
// reply, a key this program does not know) is dropped whole.
class KeyDecoder {
 public:
  explicit KeyDecoder(const std::vector<KeySequence>& sequences = CommonKeySequences());
  void Feed(std::string_view bytes, int64_t nowMs);
  // When what is held is given up, if nothing more comes; nothing when nothing is held.
  std::optional<int64_t> Deadline() const;
  // At or after the deadline: the held Esc is the Esc key, a held sequence is dropped.
  void Expire(int64_t nowMs);
  std::vector<TypedKey> Take();

 private:
  void Decode();
  void DecodeText(std::string_view bytes);
  void Character(char32_t ch);
  // The key of a whole sequence, queued; false where the sequence is no key.
  bool NamedKey(const std::string& bytes);
  void CutShort();

  SequenceReader reader_;
  std::map<std::string, TerminalKey, std::less<>> sequences_;
  int64_t lastByteMs_ = 0;
  char32_t utf8Code_ = 0;
  int utf8Left_ = 0;
  std::vector<TypedKey> keys_;
};

}  // namespace platform
