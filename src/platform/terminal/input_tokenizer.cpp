#include "platform/terminal/input_tokenizer.h"

#include <algorithm>

namespace platform {

namespace {

constexpr char kEsc = '\x1b';

bool OnlyDigitsAfter(const std::string& text, std::size_t start) {
  return text.size() > start &&
         std::all_of(text.begin() + static_cast<std::ptrdiff_t>(start), text.end(),
                     [](char ch) { return ch >= '0' && ch <= '9'; });
}

}  // namespace

void SequenceReader::Feed(std::string_view bytes) {
  for (char ch : bytes) Feed(ch);
}

void SequenceReader::Keep(char ch) {
  if (sequence_.size() < kLongestKept) sequence_ += ch;
}

void SequenceReader::Emit(InputPiece::Kind kind) {
  pieces_.push_back({kind, std::move(sequence_)});
  sequence_.clear();
  state_ = State::Ground;
}

void SequenceReader::Break() { Emit(state_ == State::Escape ? InputPiece::Kind::LoneEscape : InputPiece::Kind::Broken); }

void SequenceReader::Feed(char ch) {
  const auto byte = static_cast<unsigned char>(ch);
  switch (state_) {
    case State::Ground:
      if (ch == kEsc) {
        sequence_.assign(1, ch);
        state_ = State::Escape;
      } else if (!pieces_.empty() && pieces_.back().kind == InputPiece::Kind::Text) {
        pieces_.back().bytes += ch;
      } else {
        pieces_.push_back({InputPiece::Kind::Text, std::string(1, ch)});
      }
      return;
    case State::Escape:
      if (ch == kEsc) {  // the first Esc was the key
        Emit(InputPiece::Kind::LoneEscape);
        Feed(ch);
        return;
      }
      Keep(ch);
      if (ch == '[') {
        state_ = State::Csi;
      } else if (ch == 'O') {
        state_ = State::Ss3;
      } else if (ch == ']' || ch == '_' || ch == 'P' || ch == '^' || ch == 'X') {
        state_ = State::String;
      } else {
        Emit(InputPiece::Kind::EscapeByte);
      }
      return;
    case State::Csi:
      if (ch == '[' && sequence_ == "\x1b[") {  // the Linux console's F1-F5: ESC [ [ and one more
        Keep(ch);
        state_ = State::Ss3;
      } else if (ch == '$' && OnlyDigitsAfter(sequence_, 2)) {  // rxvt's shifted keys: ESC [ 2 $
        Keep(ch);
        Emit(InputPiece::Kind::Csi);
      } else if (byte >= 0x20 && byte <= 0x3F) {  // parameters and intermediates
        Keep(ch);
      } else if (byte >= 0x40 && byte <= 0x7E) {
        Keep(ch);
        Emit(InputPiece::Kind::Csi);
      } else {
        Break();
        Feed(ch);
      }
      return;
    case State::Ss3:
      if (byte >= 0x30 && byte <= 0x39) {  // a modifier (konsole's Shift-F1: ESC O 2 P)
        Keep(ch);
      } else if (byte >= 0x40 && byte <= 0x7E) {
        Keep(ch);
        Emit(InputPiece::Kind::Ss3);
      } else {
        Break();
        Feed(ch);
      }
      return;
    case State::String:
      if (ch == '\a') {  // the terminator xterm uses for its OSC replies
        Keep(ch);
        Emit(InputPiece::Kind::String);
      } else if (ch == kEsc) {
        Keep(ch);
        state_ = State::StringEscape;
      } else if (byte >= 0x20) {
        Keep(ch);
      } else {
        Break();
        Feed(ch);
      }
      return;
    case State::StringEscape:
      if (ch == '\\') {
        Keep(ch);
        Emit(InputPiece::Kind::String);
      } else {  // an Esc that is no string terminator begins the next sequence
        sequence_.pop_back();
        Emit(InputPiece::Kind::Broken);
        Feed(kEsc);
        Feed(ch);
      }
      return;
  }
}

void SequenceReader::Flush() {
  if (state_ == State::Ground) return;
  Break();
}

std::vector<InputPiece> SequenceReader::Take() {
  std::vector<InputPiece> out;
  out.swap(pieces_);
  return out;
}

}  // namespace platform
