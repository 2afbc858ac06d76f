#include "platform/terminal/probe_replies.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "platform/display/picture_protocol.h"
#include "platform/terminal_sequences.h"

namespace platform {

namespace {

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

// XTVERSION's reply: DCS > | name ST.
constexpr std::string_view kVersionReply = "\x1bP>|";
constexpr std::size_t kLongestVersion = 64;

// The name and version in an XTVERSION reply, printable characters only, at most
// kLongestVersion of them.
std::string VersionOf(std::string_view reply) {
  reply.remove_prefix(kVersionReply.size());
  if (reply.ends_with(sequence::kStringTerminator)) reply.remove_suffix(2);
  if (reply.ends_with('\a')) reply.remove_suffix(1);
  std::string version;
  for (const char ch : reply) {
    if (version.size() == kLongestVersion) break;
    if (ch >= 0x20 && ch < 0x7F) version += ch;
  }
  return version;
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

std::string ProbeQueries(bool withKittyQuery, bool withVersionQueries) {
  std::string queries;
  if (withKittyQuery) queries += sequence::KittyQuery(kKittyImageId);
  if (withVersionQueries) {
    queries += sequence::kQueryTerminalVersion;
    queries += sequence::kQuerySecondaryAttributes;
  }
  queries += sequence::kQueryColourRegisters;
  queries += sequence::kQuerySixelGeometry;
  queries += sequence::kQuerySizes;
  queries += sequence::kQueryDeviceAttributes;
  return queries;
}

bool ReadCsiReply(std::string_view sequence, ProbeReplies& replies) {
  if (sequence.size() < 3) return false;
  const char final = sequence.back();
  const std::string_view body = sequence.substr(2, sequence.size() - 3);
  if (!std::all_of(body.begin(), body.end(), [](char ch) { return std::isdigit(static_cast<unsigned char>(ch)) || ch == ';' || ch == '?' || ch == '>'; })) {
    return false;
  }
  const bool privateReply = !body.empty() && body.front() == '?';
  const bool secondary = !body.empty() && body.front() == '>';
  const std::vector<int> p = Parameters(body);
  if (privateReply && final == 'c') {
    replies.answeredDa1 = true;
    replies.da1Attributes = p;
  } else if (secondary && final == 'c') {
    if (!replies.answeredDa1) replies.da2Attributes = p;
  } else if (privateReply && final == 'S') {
    // Graphics attributes; a failure ("?1;3S", plain xterm) is a reply too.
    if (p.size() >= 3 && p[0] == 1 && p[1] == 0) replies.colourRegisters = p[2];
    if (p.size() >= 4 && p[0] == 2 && p[1] == 0) replies.sixelGeometry = PixelSize{p[2], p[3]};
  } else if (!privateReply && !secondary && final == 't') {
    if (p.size() == 3 && p[0] == 4) replies.textAreaPixels = PixelSize{p[2], p[1]};
    if (p.size() == 3 && p[0] == 6) replies.cellPixels = PixelSize{p[2], p[1]};
    if (p.size() == 3 && p[0] == 8) replies.textAreaCells = PixelSize{p[2], p[1]};
  } else {
    return false;
  }
  return true;
}

void ProbeReplyParser::Feed(std::string_view bytes) {
  reader_.Feed(bytes);
  Interpret();
}

void ProbeReplyParser::Flush() {
  reader_.Flush();
  Interpret();
}

void ProbeReplyParser::Interpret() {
  for (InputPiece& piece : reader_.Take()) {
    if (piece.kind == InputPiece::Kind::Csi && ReadCsiReply(piece.bytes, replies_)) continue;
    if (piece.kind == InputPiece::Kind::String) {
      // A kitty graphics reply counts only before DA1: a terminal answers in order. Every
      // string is some terminal's reply: none reaches the keys.
      if (piece.bytes.starts_with(sequence::kKittyGraphics) && !replies_.answeredDa1) replies_.kittyGraphics = true;
      if (piece.bytes.starts_with(kVersionReply) && !replies_.answeredDa1) replies_.version = VersionOf(piece.bytes);
      continue;
    }
    other_ += piece.bytes;
  }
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
  return Bounded(geometry);
}

TextScreenSize TextScreenSizeOf(const WindowSize& window, std::string_view linesVariable,
                                std::string_view columnsVariable) {
  const auto number = [](std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() ? value : 0;
  };
  TextScreenSize size;
  size.columns = window.columns > 0 ? window.columns : number(columnsVariable);
  size.rows = window.rows > 0 ? window.rows : number(linesVariable);
  if (size.columns <= 0) size.columns = 80;
  if (size.rows <= 0) size.rows = 25;
  size.columns = std::min(size.columns, kMaxTextColumns);
  size.rows = std::min(size.rows, kMaxTextRows);
  return size;
}

DisplayChoice ChooseDisplay(const ProbeReplies& replies, const TerminalGeometry& geometry, std::string_view term,
                            bool multiplexer, std::string_view override, const TerminalEnvironment& environment) {
  DisplayChoice choice;
  if (const KnownTerminal* known = IdentifyTerminal(replies.version, environment, multiplexer)) {
    choice.kittyPatches = known->kittyPatches;
  }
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
