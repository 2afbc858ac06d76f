/*
 * Checks how the bytes a terminal sends back become a ProbeReplies value, and how that value
 * settles geometry, presenter and terminal type. The parsing cases mostly go through Parse, which
 * feeds the pieces in order, flushes, and reads both the recognised replies and the bytes left for
 * the keyboard. The geometry and presenter cases mostly fill in ProbeReplies by hand, so they test
 * those choices apart from the parser. The remaining cases cover the query string, out-of-range
 * numbers and the text screen's size.
 */
#include "platform/terminal/probe_replies.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

struct Parsed {
  ProbeReplies replies;
  // Bytes that were no reply, in the order they arrived; they belong to the keyboard.
  std::string other;
};

// Each piece is one Feed, so the list's boundaries stand for read boundaries. The flush has to
// come before the results are read: it pushes a sequence still held, such as ESC [ ? 6, into
// other.
Parsed Parse(std::initializer_list<std::string_view> pieces) {
  ProbeReplyParser parser;
  for (std::string_view piece : pieces) parser.Feed(piece);
  parser.Flush();
  return {parser.Replies(), parser.TakeOther()};
}

TEST(ProbeReplies, RealTerminalsAnswers) {
  // xterm -ti vt340 with 256 registers.
  {
    // In the S replies the first number names the item: 1 gives the 256 registers, 2 the 480 by
    // 325 geometry. The 4 in the DA1 list is what announces sixel.
    const Parsed p = Parse({"\x1b[?1;0;256S\x1b[?2;0;480;325S\x1b[?63;1;2;4;6;9;15;16;17;18;21;22;28;29c"});
    EXPECT_FALSE(p.replies.kittyGraphics);
    EXPECT_TRUE(p.replies.answeredDa1);
    EXPECT_TRUE(p.replies.Sixel());
    EXPECT_EQ(p.replies.colourRegisters, 256);
    EXPECT_EQ(p.replies.sixelGeometry, (PixelSize{480, 325}));
    EXPECT_EQ(p.other, "");
  }
  // kitty: the graphics reply, the sizes, DA1 without sixel.
  {
    // These reports put height before width, while PixelSize is width first: 4;450;720 must become
    // {720, 450}, and 8;25;80 must become 80 columns by 25 rows.
    const Parsed p = Parse({"\x1b_Gi=31;OK\x1b\\\x1b[4;450;720t\x1b[6;18;9t\x1b[8;25;80t\x1b[?62;c"});
    EXPECT_TRUE(p.replies.kittyGraphics);
    EXPECT_FALSE(p.replies.Sixel());
    EXPECT_EQ(p.replies.textAreaPixels, (PixelSize{720, 450}));
    EXPECT_EQ(p.replies.cellPixels, (PixelSize{9, 18}));
    EXPECT_EQ(p.replies.textAreaCells, (PixelSize{80, 25}));
  }
  // tmux 3.3: DA1 only. mlterm: a failed size query is no geometry.
  EXPECT_FALSE(Parse({"\x1b[?1;2c"}).replies.Sixel());
  {
    const Parsed p = Parse({"\x1b[?1;3;0S\x1b[?63;1;2;3;4;7;29c"});
    EXPECT_FALSE(p.replies.sixelGeometry);
    EXPECT_TRUE(p.replies.Sixel());  // no register count: assumed enough
  }
  // Sixel with too few registers is no sixel.
  EXPECT_FALSE(Parse({"\x1b[?1;0;8S\x1b[?62;4c"}).replies.Sixel());
}

TEST(ProbeReplies, RepliesSplitAnywhereAreTheSame) {
  const std::string all = "\x1b_Gi=31;OK\x1b\\\x1b[?1;0;256S\x1b[6;18;9t\x1b[?62;4c";
  const ProbeReplies whole = Parse({all}).replies;
  for (std::size_t cut = 1; cut < all.size(); ++cut) {
    const Parsed p = Parse({std::string_view(all).substr(0, cut), std::string_view(all).substr(cut)});
    EXPECT_EQ(p.replies, whole) << "cut at " << cut;
    EXPECT_EQ(p.other, "") << "cut at " << cut;
  }
}

TEST(ProbeReplies, KeysTypedMeanwhileAndGarbageGoToTheKeyboard) {
  const struct {
    // One literal is split after \x01 because a hex escape takes in every hex digit that follows,
    // so \x01c would be a single character.
    std::string bytes;
    std::string other;
    bool answered;
  } cases[] = {
      {"k\x1b[?62;c", "k", true},                            // a key before the answer
      {"\x1b[A\x1b[?62;c q", "\x1b[A q", true},              // an arrow key, a key after
      {"\x1b" "x\x1b[?62;c", "\x1bx", true},                 // Alt-x
      {"\x1b\x1b[?62;c", "\x1b", true},                      // Esc typed just before the answer
      {"\x1b[1\x1b[?62;c", "\x1b[1", true},                  // a sequence broken off by the answer
      {"\x1b[?62;\x01" "c", "\x1b[?62;\x01" "c", false},        // broken reply
      {"", "", false},                                       // no answer at all
      {"\x1b[?6", "\x1b[?6", false},                         // cut off by the time-out
      {"\x1b[>41;379;0c\x1b[?62c", "", true},                // DA2 is a reply too
      {"\x1b[?1;3S\x1b[?2;3S\x1b[?64;1;2;6;9c", "", true},    // plain xterm: failures are replies
  };
  for (const auto& c : cases) {
    const Parsed p = Parse({c.bytes});
    EXPECT_EQ(p.other, c.other) << c.bytes;
    EXPECT_EQ(p.replies.answeredDa1, c.answered) << c.bytes;
  }
}

// The queries end with the one for DA1, so a terminal answering in order sends its graphics reply
// first. One that comes later leaves the flag unset.
TEST(ProbeReplies, AKittyReplyAfterDa1DoesNotCount) {
  const Parsed p = Parse({"\x1b[?62;c", "\x1b_Gi=31;OK\x1b\\"});
  EXPECT_FALSE(p.replies.kittyGraphics);
  EXPECT_EQ(p.other, "");  // still dropped: it must not reach the keys
}

TEST(ProbeReplies, GeometryTrustsTheWindowSizeOnlyWhenPlausible) {
  ProbeReplies replies;
  replies.cellPixels = PixelSize{9, 18};
  // The window's own pixels agree with the reply: 720 / 80 = 9 and 450 / 25 = 18. With zero
  // pixels, as in the next check, the reply alone gives the cell.
  EXPECT_EQ(GeometryOf(replies, {80, 25, 720, 450}), (TerminalGeometry{80, 25, 9, 18, 0, 0}));
  EXPECT_EQ(GeometryOf(replies, {80, 25, 0, 0}), (TerminalGeometry{80, 25, 9, 18, 0, 0}));
  // xterm counts its 2-pixel border in.
  EXPECT_EQ(GeometryOf({}, {80, 25, 484, 329}), (TerminalGeometry{80, 25, 6, 13, 0, 0}));
  ProbeReplies areaOnly;
  areaOnly.textAreaPixels = PixelSize{800, 500};
  areaOnly.textAreaCells = PixelSize{80, 25};
  // With no cell reply, the text area is divided by its cells: 800 / 80 = 10 and 500 / 25 = 20.
  EXPECT_EQ(GeometryOf(areaOnly, {80, 25, 0, 0}), (TerminalGeometry{80, 25, 10, 20, 0, 0}));
  EXPECT_EQ(GeometryOf({}, {80, 25, 0, 0}), (TerminalGeometry{80, 25, 0, 0, 0, 0}));
  ProbeReplies sixel;
  sixel.da1Attributes = {63, 4};
  sixel.sixelGeometry = PixelSize{480, 325};
  // The sixel geometry's 325 bounds the picture, not the window's 329 pixels.
  EXPECT_EQ(GeometryOf(sixel, {80, 25, 484, 329}).maxPictureHeight, 325);
}

TEST(ProbeReplies, ChoiceOfPresenter) {
  ProbeReplies kitty;
  kitty.kittyGraphics = kitty.answeredDa1 = true;
  kitty.da1Attributes = {62};
  ProbeReplies xterm;
  xterm.answeredDa1 = true;
  xterm.da1Attributes = {63, 4};
  ProbeReplies plain;
  plain.answeredDa1 = true;
  plain.da1Attributes = {1, 2};
  const ProbeReplies silent;
  const TerminalGeometry cells{80, 25, 9, 18, 0, 0};
  const TerminalGeometry noCells{80, 25, 0, 0, 0, 0};
  const struct {
    // A reference is enough, since the replies above outlive the table.
    const ProbeReplies& replies;
    TerminalGeometry geometry;
    // Affects the glyphs: the blocks chosen for "linux" are ConsoleHalfBlocks, for "xterm"
    // Quadrants.
    std::string_view term;
    // Rules out kitty graphics but not sixel, as the tmux-256color and screen rows show.
    bool multiplexer;
    // A known name wins over the replies, whatever its case and even without a cell size; an
    // unknown one such as "ascii" leaves the automatic choice in place.
    std::string_view override;
    DisplayChoice expected;
  } cases[] = {
      {kitty, cells, "xterm-kitty", false, "", {PresenterKind::Kitty, BlockGlyphs::Quadrants}},
      {kitty, cells, "tmux-256color", true, "", {PresenterKind::Blocks, BlockGlyphs::Quadrants}},
      {kitty, noCells, "xterm-kitty", false, "", {PresenterKind::Blocks, BlockGlyphs::Quadrants}},
      {xterm, cells, "xterm", false, "", {PresenterKind::Sixel, BlockGlyphs::Quadrants}},
      {xterm, cells, "screen", true, "", {PresenterKind::Sixel, BlockGlyphs::Quadrants}},  // tmux with sixel
      {plain, cells, "xterm", false, "", {PresenterKind::Blocks, BlockGlyphs::Quadrants}},
      {plain, noCells, "linux", false, "", {PresenterKind::Blocks, BlockGlyphs::ConsoleHalfBlocks}},
      {silent, noCells, "vt100", false, "", {PresenterKind::Blocks, BlockGlyphs::HalfBlocks}},
      {plain, noCells, "xterm", false, "Sixel", {PresenterKind::Sixel, BlockGlyphs::Quadrants}},
      {kitty, cells, "xterm-kitty", false, "blocks", {PresenterKind::Blocks, BlockGlyphs::Quadrants}},
      {kitty, cells, "xterm-kitty", false, "ascii", {PresenterKind::Kitty, BlockGlyphs::Quadrants}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ChooseDisplay(c.replies, c.geometry, c.term, c.multiplexer, c.override), c.expected)
        << c.term << " " << c.override;
  }
}

// No Flush here: TakeOther gives only the settled bytes, and the unfinished sequence stays
// readable through Held, so its start is not lost.
TEST(ProbeReplies, AReplyUnfinishedAtTheEndIsHandedOn) {
  ProbeReplyParser parser;
  parser.Feed("k\x1b[?62;");
  EXPECT_TRUE(parser.Holding());
  EXPECT_EQ(parser.TakeOther(), "k");
  EXPECT_EQ(parser.Held(), "\x1b[?62;");
}

TEST(ProbeReplies, NoKittyQueryWhereItWouldShow) {
  EXPECT_NE(ProbeQueries(true).find("\x1b_G"), std::string::npos);
  EXPECT_EQ(ProbeQueries(false).find("\x1b_G"), std::string::npos);
  // DA1 must stay last, because its answer marks the end of the replies.
  EXPECT_TRUE(ProbeQueries(false).ends_with("\x1b[c"));
}

TEST(ProbeReplies, GeometryIsBoundedWhateverTheTerminalSays) {
  // 2147483647 is the largest 32-bit int and 99999999999 does not fit in one, so both reading and
  // later arithmetic are put to the test.
  const Parsed huge = Parse({"\x1b[6;2147483647;2147483647t\x1b[4;99999999999;-5t\x1b[?2;0;2147483647;2147483647S"
                             "\x1b[?62;4c"});
  const TerminalGeometry fromReply = GeometryOf(huge.replies, {80, 25, 0, 0});
  EXPECT_EQ(fromReply, (TerminalGeometry{80, 25, kMaxCellWidth, kMaxCellHeight, kMaxPictureSide, kMaxPictureSide}));
  EXPECT_EQ(GeometryOf({}, {80, 25, 65535, 65535}), (TerminalGeometry{80, 25, kMaxCellWidth, kMaxCellHeight, 0, 0}));
  // 65535 pixels over 65535 columns would be one pixel a cell; the expected cell size is 0,
  // unknown, while columns and rows are cut to their limits.
  EXPECT_EQ(GeometryOf({}, {65535, 65535, 65535, 65535}), (TerminalGeometry{kMaxTextColumns, kMaxTextRows, 0, 0, 0, 0}));
  ProbeReplies negative;
  negative.textAreaPixels = PixelSize{-800, -500};
  negative.textAreaCells = PixelSize{80, 25};
  // Plain division would give cells of -10 by -20; a negative size must count as unknown.
  EXPECT_EQ(GeometryOf(negative, {80, 25, 0, 0}), (TerminalGeometry{80, 25, 0, 0, 0, 0}));
}

// The arguments are lines, then columns, but the result is columns first: "50", "132" gives {132,
// 50}. A readable but large "30000" is cut to the limit, whereas "-3", "12x" and a number too big
// for an int are ignored, leaving 80 by 25.
TEST(ProbeReplies, TextScreenSizeIsTheWindowsThenTheEnvironmentsAndBounded) {
  const struct {
    WindowSize window;
    std::string_view lines;
    std::string_view columns;
    TextScreenSize expected;
  } cases[] = {
      {{120, 40, 0, 0}, "", "", {120, 40}},
      {{80, 25, 0, 0}, "30000", "30000", {80, 25}},  // the window's own size wins
      {{0, 0, 0, 0}, "30000", "30000", {kMaxTextColumns, kMaxTextRows}},
      {{0, 0, 0, 0}, "50", "132", {132, 50}},
      {{0, 0, 0, 0}, "-3", "12x", {80, 25}},
      {{0, 0, 0, 0}, "99999999999999", "", {80, 25}},
      {{65535, 65535, 0, 0}, "", "", {kMaxTextColumns, kMaxTextRows}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TextScreenSizeOf(c.window, c.lines, c.columns), c.expected) << c.lines << " " << c.columns;
  }
}

// The arguments after the name are whether the terminal answered, whether it runs in a
// multiplexer, and its colour count. An empty result means no sibling; "linux" gets none despite
// answering with 8 colours, so the name counts too.
TEST(ProbeReplies, EightColourXtermsGetTheirSixteenColourSibling) {
  EXPECT_EQ(SixteenColourSibling("xterm", true, false, 8), "xterm-256color");
  EXPECT_EQ(SixteenColourSibling("mlterm", true, false, 8), "xterm-256color");
  EXPECT_EQ(SixteenColourSibling("xterm-256color", true, false, 256), "");
  EXPECT_EQ(SixteenColourSibling("xterm", false, false, 8), "");   // answered nothing: unknown
  EXPECT_EQ(SixteenColourSibling("xterm", true, true, 8), "");     // inside tmux: tmux decides
  // -1 is what terminfo's numeric lookup returns for a capability that is absent.
  EXPECT_EQ(SixteenColourSibling("vt100", true, false, -1), "");
  EXPECT_EQ(SixteenColourSibling("linux", true, false, 8), "");
}

}  // namespace
}  // namespace platform
