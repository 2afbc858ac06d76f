#include "platform/terminal/probe_replies.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace platform {

namespace {

constexpr char kEsc = '\x1b';
// Sequences longer than this are no reply of ours: their bytes go back to the keyboard.
constexpr std::size_t kLongestReply = 256;

// The numbers of "?1;2;3" or "4;600;800" (a leading ? or > skipped); empty fields are 0.
std::vector<int> Parameters(std::string_view text) {
  std::vector<int> values;
  if (!text.empty() && (text.front() == '?' || text.front() == '>')) text.remove_prefix(1);
  while (true) {
    const std::size_t end = std::min(text.find(';'), text.size());
    int value = 0;
    std::from_chars(text.data(), text.data() + end, value);
    values.push_back(value);
    if (end == text.size()) break;
    text.remove_prefix(end + 1);
  }
  return values;
}

bool Lower(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](char x, char y) { return std::tolower(static_cast<unsigned char>(x)) == y; });
}

}  // namespace

bool ProbeReplies::Sixel() const {
  const bool attribute = std::find(da1Attributes.begin() + (da1Attributes.empty() ? 0 : 1), da1Attributes.end(), 4) !=
                         da1Attributes.end();
  return attribute && colourRegisters.value_or(16) >= 16;
}

std::string ProbeQueries(bool withKittyQuery) {
  std::string queries;
  if (withKittyQuery) queries += "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\";
  queries += "\x1b[?1;1;0S";  // colour registers
  queries += "\x1b[?2;1;0S";  // sixel geometry
  queries += "\x1b[14t\x1b[16t\x1b[18t";
  queries += "\x1b[c";
  return queries;
}

void ProbeReplyParser::Feed(std::string_view bytes) {
  for (char ch : bytes) Feed(ch);
}

void ProbeReplyParser::Feed(char ch) {
  // An Esc breaks off an unfinished sequence (a lone Esc key) and begins the next one.
  if (ch == kEsc && (state_ == State::Escape || state_ == State::Csi)) Flush();
  switch (state_) {
    case State::Ground:
      if (ch == kEsc) {
        sequence_.assign(1, ch);
        state_ = State::Escape;
      } else {
        other_ += ch;
      }
      return;
    case State::Escape:
      sequence_ += ch;
      if (ch == '[') {
        state_ = State::Csi;
      } else if (ch == '_') {
        state_ = State::Apc;
      } else {
        Flush();
      }
      return;
    case State::Csi: {
      sequence_ += ch;
      if (ch >= 0x40 && ch <= 0x7E) {
        EndCsi(ch);
        return;
      }
      const bool leading = (ch == '?' || ch == '>') && sequence_.size() == 3;
      const bool parameter = std::isdigit(static_cast<unsigned char>(ch)) || ch == ';' || leading;
      if (!parameter || sequence_.size() > kLongestReply) Flush();
      return;
    }
    case State::Apc:
      sequence_ += ch;
      if (ch == kEsc) state_ = State::ApcEscape;
      if (sequence_.size() > kLongestReply) Flush();
      return;
    case State::ApcEscape:
      sequence_ += ch;
      if (ch == '\\') {
        EndApc();
      } else {
        state_ = State::Apc;
      }
      return;
  }
}

void ProbeReplyParser::EndCsi(char final) {
  const std::string_view body = std::string_view(sequence_).substr(2, sequence_.size() - 3);
  const bool privateReply = !body.empty() && body.front() == '?';
  const bool secondary = !body.empty() && body.front() == '>';
  const std::vector<int> p = Parameters(body);
  bool reply = true;
  if (privateReply && final == 'c') {
    replies_.answeredDa1 = true;
    replies_.da1Attributes = p;
  } else if (secondary && final == 'c') {
    // DA2: a reply, nothing we use
  } else if (privateReply && final == 'S') {
    // Graphics attributes; a failure ("?1;3S", plain xterm) is a reply too.
    if (p.size() >= 3 && p[0] == 1 && p[1] == 0) replies_.colourRegisters = p[2];
    if (p.size() >= 4 && p[0] == 2 && p[1] == 0) replies_.sixelGeometry = PixelSize{p[2], p[3]};
  } else if (!privateReply && !secondary && final == 't') {
    if (p.size() == 3 && p[0] == 4) replies_.textAreaPixels = PixelSize{p[2], p[1]};
    if (p.size() == 3 && p[0] == 6) replies_.cellPixels = PixelSize{p[2], p[1]};
    if (p.size() == 3 && p[0] == 8) replies_.textAreaCells = PixelSize{p[2], p[1]};
  } else {
    reply = false;
  }
  if (!reply) other_ += sequence_;
  sequence_.clear();
  state_ = State::Ground;
}

void ProbeReplyParser::EndApc() {
  // A kitty graphics reply counts only before DA1: a terminal answers in order.
  if (sequence_.compare(0, 3, "\x1b_G") == 0 && !replies_.answeredDa1) replies_.kittyGraphics = true;
  sequence_.clear();
  state_ = State::Ground;
}

void ProbeReplyParser::Flush() {
  other_ += sequence_;
  sequence_.clear();
  state_ = State::Ground;
}

std::string ProbeReplyParser::TakeOther() {
  std::string out;
  out.swap(other_);
  return out;
}

TerminalGeometry GeometryOf(const ProbeReplies& replies, const WindowSize& window) {
  TerminalGeometry geometry;
  geometry.columns = window.columns > 0 ? window.columns : 80;
  geometry.rows = window.rows > 0 ? window.rows : 25;
  if (window.pixelWidth >= 2 * geometry.columns && window.pixelHeight >= 4 * geometry.rows) {
    geometry.cellWidth = window.pixelWidth / geometry.columns;
    geometry.cellHeight = window.pixelHeight / geometry.rows;
  } else if (replies.cellPixels && replies.cellPixels->width > 0 && replies.cellPixels->height > 0) {
    geometry.cellWidth = replies.cellPixels->width;
    geometry.cellHeight = replies.cellPixels->height;
  } else if (replies.textAreaPixels && replies.textAreaCells && replies.textAreaCells->width > 0 &&
             replies.textAreaCells->height > 0) {
    geometry.cellWidth = replies.textAreaPixels->width / replies.textAreaCells->width;
    geometry.cellHeight = replies.textAreaPixels->height / replies.textAreaCells->height;
  }
  if (replies.Sixel() && replies.sixelGeometry) {
    geometry.maxPictureWidth = replies.sixelGeometry->width;
    geometry.maxPictureHeight = replies.sixelGeometry->height;
  }
  return geometry;
}

DisplayChoice ChooseDisplay(const ProbeReplies& replies, const TerminalGeometry& geometry, std::string_view term,
                            bool multiplexer, std::string_view override) {
  DisplayChoice choice;
  const bool linuxConsole = term == "linux" || term.starts_with("linux-");
  if (!replies.answeredDa1) choice.glyphs = BlockGlyphs::HalfBlocks;
  if (linuxConsole) choice.glyphs = BlockGlyphs::ConsoleHalfBlocks;
  if (Lower(override, "kitty")) {
    choice.kind = PresenterKind::Kitty;
  } else if (Lower(override, "sixel")) {
    choice.kind = PresenterKind::Sixel;
  } else if (Lower(override, "blocks")) {
    choice.kind = PresenterKind::Blocks;
  } else {
    const bool cells = geometry.cellWidth > 0 && geometry.cellHeight > 0;
    if (cells && replies.kittyGraphics && !multiplexer) {
      choice.kind = PresenterKind::Kitty;
    } else if (cells && replies.Sixel()) {
      choice.kind = PresenterKind::Sixel;
    }
  }
  return choice;
}

std::string SixteenColourSibling(std::string_view term, bool answeredDa1, bool multiplexer, int terminfoColours) {
  const bool xtermLike = term == "xterm" || term.starts_with("xterm-") || term == "mlterm";
  if (!answeredDa1 || !xtermLike || multiplexer || terminfoColours >= 16) return {};
  return "xterm-256color";
}

}  // namespace platform
