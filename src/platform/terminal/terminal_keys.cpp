#include "platform/terminal/terminal_keys.h"

#include "platform/cp437.h"
#include "platform/text/key_codes.h"

namespace platform {

uint16_t PcKeyCode(TerminalKey key) {
  using namespace keys;
  switch (key) {
    case TerminalKey::Up: return Grey(scan::kUp);
    case TerminalKey::Down: return Grey(scan::kDown);
    case TerminalKey::Left: return Grey(scan::kLeft);
    case TerminalKey::Right: return Grey(scan::kRight);
    case TerminalKey::Home: return Grey(scan::kHome);
    case TerminalKey::End: return Grey(scan::kEnd);
    case TerminalKey::PageUp: return Grey(scan::kPgUp);
    case TerminalKey::PageDown: return Grey(scan::kPgDn);
    case TerminalKey::Insert: return Grey(scan::kIns);
    case TerminalKey::Delete: return Grey(scan::kDel);
    case TerminalKey::CtrlUp: return Grey(scan::kCtrlUp);
    case TerminalKey::CtrlDown: return Grey(scan::kCtrlDown);
    case TerminalKey::CtrlLeft: return Grey(scan::kCtrlLeft);
    case TerminalKey::CtrlRight: return Grey(scan::kCtrlRight);
    case TerminalKey::CtrlHome: return Grey(scan::kCtrlHome);
    case TerminalKey::CtrlEnd: return Grey(scan::kCtrlEnd);
    case TerminalKey::CtrlPageUp: return Grey(scan::kCtrlPgUp);
    case TerminalKey::CtrlPageDown: return Grey(scan::kCtrlPgDn);
    case TerminalKey::F1: return FunctionKey(1);
    case TerminalKey::F2: return FunctionKey(2);
    case TerminalKey::F3: return FunctionKey(3);
    case TerminalKey::F4: return FunctionKey(4);
    case TerminalKey::F5: return FunctionKey(5);
    case TerminalKey::F6: return FunctionKey(6);
    case TerminalKey::F7: return FunctionKey(7);
    case TerminalKey::F8: return FunctionKey(8);
    case TerminalKey::F9: return FunctionKey(9);
    case TerminalKey::F10: return FunctionKey(10);
    case TerminalKey::F11: return FunctionKey(11);
    case TerminalKey::F12: return FunctionKey(12);
    // The numeric keypad with Num Lock off: cursor keys of the standard kind.
    case TerminalKey::KeypadHome: return Function(scan::kHome);
    case TerminalKey::KeypadUp: return Function(scan::kUp);
    case TerminalKey::KeypadPageUp: return Function(scan::kPgUp);
    case TerminalKey::KeypadLeft: return Function(scan::kLeft);
    case TerminalKey::KeypadCentre: return Function(76);
    case TerminalKey::KeypadRight: return Function(scan::kRight);
    case TerminalKey::KeypadEnd: return Function(scan::kEnd);
    case TerminalKey::KeypadDown: return Function(scan::kDown);
    case TerminalKey::KeypadPageDown: return Function(scan::kPgDn);
    case TerminalKey::KeypadEnter: return kEnter;
    case TerminalKey::Backspace: return kBackspace;
    case TerminalKey::Enter: return kEnter;
    case TerminalKey::BackTab: return Function(scan::kShiftTab);
  }
  return 0;
}

std::optional<uint16_t> PcKeyCodeForCharacter(char32_t ch) {
  switch (ch) {
    case U'\r':
    case U'\n': return keys::kEnter;
    case 8:
    case 127: return keys::kBackspace;
    case U'\t': return keys::kTab;
    case 27: return keys::kEsc;
    case 3: return std::nullopt;
    default: break;
  }
  if (ch < 32) return static_cast<uint16_t>(ch);  // other control keys keep their code
  if (auto byte = UnicodeToCp437(ch)) return *byte;
  return std::nullopt;
}

std::vector<KeySequence> CommonKeySequences() {
  using K = TerminalKey;
  std::vector<KeySequence> table = {
      {"\x1b[A", K::Up},         {"\x1b[B", K::Down},      {"\x1b[C", K::Right},     {"\x1b[D", K::Left},
      {"\x1bOA", K::Up},         {"\x1bOB", K::Down},      {"\x1bOC", K::Right},     {"\x1bOD", K::Left},
      {"\x1b[H", K::Home},       {"\x1b[F", K::End},       {"\x1bOH", K::Home},      {"\x1bOF", K::End},
      {"\x1b[1~", K::Home},      {"\x1b[4~", K::End},      {"\x1b[7~", K::Home},     {"\x1b[8~", K::End},
      {"\x1b[2~", K::Insert},    {"\x1b[3~", K::Delete},   {"\x1b[5~", K::PageUp},   {"\x1b[6~", K::PageDown},
      {"\x1bOP", K::F1},         {"\x1bOQ", K::F2},        {"\x1bOR", K::F3},        {"\x1bOS", K::F4},
      {"\x1b[11~", K::F1},       {"\x1b[12~", K::F2},      {"\x1b[13~", K::F3},      {"\x1b[14~", K::F4},
      {"\x1b[[A", K::F1},        {"\x1b[[B", K::F2},       {"\x1b[[C", K::F3},       {"\x1b[[D", K::F4},
      {"\x1b[[E", K::F5},        {"\x1b[15~", K::F5},      {"\x1b[17~", K::F6},      {"\x1b[18~", K::F7},
      {"\x1b[19~", K::F8},       {"\x1b[20~", K::F9},      {"\x1b[21~", K::F10},     {"\x1b[23~", K::F11},
      {"\x1b[24~", K::F12},      {"\x1b[Z", K::BackTab},   {"\x1bOM", K::KeypadEnter},
      {"\x1bOE", K::KeypadCentre}, {"\x1b[E", K::KeypadCentre}, {"\x1b[G", K::KeypadCentre},
      {"\x1bOw", K::KeypadHome}, {"\x1bOx", K::KeypadUp},  {"\x1bOy", K::KeypadPageUp},
      {"\x1bOt", K::KeypadLeft}, {"\x1bOu", K::KeypadCentre}, {"\x1bOv", K::KeypadRight},
      {"\x1bOq", K::KeypadEnd},  {"\x1bOr", K::KeypadDown}, {"\x1bOs", K::KeypadPageDown},
      {"\x1b[1;5A", K::CtrlUp},  {"\x1b[1;5B", K::CtrlDown}, {"\x1b[1;5C", K::CtrlRight},
      {"\x1b[1;5D", K::CtrlLeft}, {"\x1b[1;5H", K::CtrlHome}, {"\x1b[1;5F", K::CtrlEnd},
      {"\x1b[5;5~", K::CtrlPageUp}, {"\x1b[6;5~", K::CtrlPageDown},
      {"\x1bOa", K::CtrlUp},     {"\x1bOb", K::CtrlDown},  {"\x1bOc", K::CtrlRight}, {"\x1bOd", K::CtrlLeft},
      {"\x1b[7^", K::CtrlHome},  {"\x1b[8^", K::CtrlEnd},  {"\x1b[5^", K::CtrlPageUp}, {"\x1b[6^", K::CtrlPageDown},
  };
  return table;
}

KeyDecoder::KeyDecoder(const std::vector<KeySequence>& sequences) {
  for (const KeySequence& sequence : sequences) sequences_.emplace(sequence.bytes, sequence.key);  // the first wins
}

void KeyDecoder::Feed(std::string_view bytes, int64_t nowMs) {
  if (bytes.empty()) return;
  lastByteMs_ = nowMs;
  reader_.Feed(bytes);
  Decode();
}

std::optional<int64_t> KeyDecoder::Deadline() const {
  if (!reader_.Holding()) return std::nullopt;
  return lastByteMs_ + (reader_.HoldingEscapeOnly() ? kEscapeGapMs : kSequenceGapMs);
}

void KeyDecoder::Expire(int64_t nowMs) {
  const auto deadline = Deadline();
  if (!deadline || nowMs < *deadline) return;
  reader_.Flush();
  Decode();
}

std::vector<TypedKey> KeyDecoder::Take() {
  std::vector<TypedKey> out;
  out.swap(keys_);
  return out;
}

void KeyDecoder::Decode() {
  for (const InputPiece& piece : reader_.Take()) {
    switch (piece.kind) {
      case InputPiece::Kind::Text:
        DecodeText(piece.bytes);
        break;
      case InputPiece::Kind::LoneEscape:
        Character(27);
        break;
      case InputPiece::Kind::EscapeByte:  // Alt and a key: Esc, then the key (or a key of its own)
        if (NamedKey(piece.bytes)) break;
        Character(27);
        DecodeText(std::string_view(piece.bytes).substr(1));
        break;
      case InputPiece::Kind::Csi:
      case InputPiece::Kind::Ss3:
        NamedKey(piece.bytes);
        break;
      case InputPiece::Kind::String:
      case InputPiece::Kind::Broken:
        break;
    }
  }
}

bool KeyDecoder::NamedKey(const std::string& bytes) {
  const auto it = sequences_.find(bytes);
  if (it == sequences_.end()) return false;
  CutShort();
  keys_.push_back({it->second, 0});
  return true;
}

void KeyDecoder::CutShort() {
  if (utf8Left_ == 0) return;
  utf8Left_ = 0;
  keys_.push_back({std::nullopt, 0xFFFD});
}

void KeyDecoder::Character(char32_t ch) {
  CutShort();
  keys_.push_back({std::nullopt, ch});
}

void KeyDecoder::DecodeText(std::string_view bytes) {
  for (char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (utf8Left_ > 0 && (byte & 0xC0) == 0x80) {
      utf8Code_ = (utf8Code_ << 6) | (byte & 0x3Fu);
      if (--utf8Left_ == 0) keys_.push_back({std::nullopt, utf8Code_});
      continue;
    }
    CutShort();
    if (byte < 0x80) {
      Character(byte);
    } else if (byte >= 0xC2 && byte <= 0xF4) {
      utf8Left_ = byte >= 0xF0 ? 3 : byte >= 0xE0 ? 2 : 1;
      utf8Code_ = byte & (byte >= 0xF0 ? 0x07u : byte >= 0xE0 ? 0x0Fu : 0x1Fu);
    } else {
      Character(0xFFFD);
    }
  }
}

}  // namespace platform
