#include "platform/terminal/input_tokenizer.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(SequenceReader, CutsInputIntoTextAndWholeSequences) {
  using K = InputPiece::Kind;
  const std::string longApc = "\x1b_G" + std::string(2000, 'A') + "\x1b\\";
  const struct {
    std::string bytes;
    std::vector<InputPiece> pieces;  // after a flush
  } cases[] = {
      {"abc", {{K::Text, "abc"}}},
      {"\x1b[A\x1bOP\x1b[[B", {{K::Csi, "\x1b[A"}, {K::Ss3, "\x1bOP"}, {K::Ss3, "\x1b[[B"}}},
      {"\x1b[?62;22c", {{K::Csi, "\x1b[?62;22c"}}},
      {"\x1b[12;40R", {{K::Csi, "\x1b[12;40R"}}},
      {"\x1b]11;rgb:0000/0000/0000\x1b\\", {{K::String, "\x1b]11;rgb:0000/0000/0000\x1b\\"}}},
      {"\x1b]10;rgb:ffff/ffff/ffff\a", {{K::String, "\x1b]10;rgb:ffff/ffff/ffff\a"}}},
      {"\x1bP1$r0m\x1b\\", {{K::String, "\x1bP1$r0m\x1b\\"}}},
      // A long string is read to its end; only its start is kept.
      {longApc + "x", {{K::String, longApc.substr(0, SequenceReader::kLongestKept)}, {K::Text, "x"}}},
      {"\x1b", {{K::LoneEscape, "\x1b"}}},
      {"\x1b\x1b[B", {{K::LoneEscape, "\x1b"}, {K::Csi, "\x1b[B"}}},
      {"\x1bx", {{K::EscapeByte, "\x1bx"}}},
      // A byte that cannot go on breaks the sequence off and is read afresh.
      {"\x1b[1;\x03q", {{K::Broken, "\x1b[1;"}, {K::Text, "\x03q"}}},
      {"\x1b[1\x1b[C", {{K::Broken, "\x1b[1"}, {K::Csi, "\x1b[C"}}},
      {"\x1bO\r", {{K::Broken, "\x1bO"}, {K::Text, "\r"}}},
      {"\x1b_Gx\x1b[A", {{K::Broken, "\x1b_Gx"}, {K::Csi, "\x1b[A"}}},
      {"\x1b]2;t\x01", {{K::Broken, "\x1b]2;t"}, {K::Text, "\x01"}}},
      // Unfinished at the flush.
      {"\x1b[?62;", {{K::Broken, "\x1b[?62;"}}},
      {"é\x1b[2~", {{K::Text, "é"}, {K::Csi, "\x1b[2~"}}},
      // Keys of rxvt (Shift-Insert ends in $), konsole (Shift-F1) and the Linux console (Shift-Tab).
      {"\x1b[2$x", {{K::Csi, "\x1b[2$"}, {K::Text, "x"}}},
      {"\x1bO2Px", {{K::Ss3, "\x1bO2P"}, {K::Text, "x"}}},
      {"\x1b\tx", {{K::EscapeByte, "\x1b\t"}, {K::Text, "x"}}},
      // A private reply with an intermediate $ is still read whole.
      {"\x1b[?1;2$yx", {{K::Csi, "\x1b[?1;2$y"}, {K::Text, "x"}}},
  };
  for (const auto& c : cases) {
    SequenceReader whole;
    whole.Feed(c.bytes);
    whole.Flush();
    EXPECT_EQ(whole.Take(), c.pieces) << c.bytes;
    // Byte by byte, the same.
    SequenceReader bytewise;
    std::vector<InputPiece> pieces;
    for (char ch : c.bytes) {
      bytewise.Feed(std::string_view(&ch, 1));
      for (InputPiece& piece : bytewise.Take()) {
        if (!pieces.empty() && piece.kind == K::Text && pieces.back().kind == K::Text) {
          pieces.back().bytes += piece.bytes;
        } else {
          pieces.push_back(std::move(piece));
        }
      }
    }
    bytewise.Flush();
    for (InputPiece& piece : bytewise.Take()) pieces.push_back(std::move(piece));
    EXPECT_EQ(pieces, c.pieces) << c.bytes;
  }
}

}  // namespace
}  // namespace platform
