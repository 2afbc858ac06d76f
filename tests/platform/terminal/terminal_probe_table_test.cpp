// The terminals by what they answer, and the table of those whose answers are not the whole
// truth: the probe's replies as konsole 22.12, mlterm 3.9, xterm 379 and kitty 0.26 give them
// (recorded from the Debian packages), then the presenter each is shown with.

#include "platform/terminal/terminal_probe_table.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/terminal/probe_replies.h"

namespace platform {
namespace {

ProbeReplies Parsed(std::string_view bytes) {
  ProbeReplyParser parser;
  parser.Feed(bytes);
  parser.Flush();
  EXPECT_EQ(parser.TakeOther(), "") << "a reply taken for keys";
  return parser.Replies();
}

TEST(TerminalProbeTable, RealTerminalsByTheirAnswers) {
  const struct {
    const char* name;
    std::string_view replies;
    TerminalEnvironment environment;
    std::string version;
    int da2Type;
    DisplayChoice expected;
  } cases[] = {
      {"konsole",
       "\x1b_Gi=31;OK\x1b\\\x1bP>|Konsole 22.12.3\x1b\\\x1b[>1;115;0c\x1b[?1;0;256S\x1b[6;17;8t\x1b[?62;1;4c",
       {"", {"KONSOLE_VERSION"}},
       "Konsole 22.12.3",
       1,
       {PresenterKind::Kitty, BlockGlyphs::Quadrants, KittyPatches::PlacedImages}},
      {"mlterm", "\x1b[>24;279;0c\x1b[?1;0;1024S\x1b[6;19;10t\x1b[?63;1;2;3;4;6;7;15;18;22;29c",
       {"", {"MLTERM"}},
       "",
       24,
       {PresenterKind::Sixel, BlockGlyphs::Quadrants, KittyPatches::FrameEdits}},
      {"xterm", "\x1bP>|XTerm(379)\x1b\\\x1b[>41;379;0c\x1b[?1;3S\x1b[?64;1;2;6;9;15;16;17;18;21;22;28c",
       {"", {"XTERM_VERSION"}},
       "XTerm(379)",
       41,
       {PresenterKind::Blocks, BlockGlyphs::Quadrants, KittyPatches::FrameEdits}},
      {"kitty", "\x1b_Gi=31;OK\x1b\\\x1bP>|kitty(0.26.5)\x1b\\\x1b[>1;4000;26c\x1b[6;18;9t\x1b[?62;c",
       {"", {"KITTY_WINDOW_ID"}},
       "kitty(0.26.5)",
       1,
       {PresenterKind::Kitty, BlockGlyphs::Quadrants, KittyPatches::FrameEdits}},
      // kitty started from konsole keeps konsole's variable; its own name wins.
      {"kitty from konsole", "\x1b_Gi=31;OK\x1b\\\x1bP>|kitty(0.26.5)\x1b\\\x1b[>1;4000;26c\x1b[6;18;9t\x1b[?62;c",
       {"", {"KONSOLE_VERSION", "KITTY_WINDOW_ID"}},
       "kitty(0.26.5)",
       1,
       {PresenterKind::Kitty, BlockGlyphs::Quadrants, KittyPatches::FrameEdits}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ProbeReplies replies = Parsed(c.replies);
    EXPECT_EQ(replies.version, c.version);
    ASSERT_FALSE(replies.da2Attributes.empty());
    EXPECT_EQ(replies.da2Attributes.front(), c.da2Type);
    const TerminalGeometry geometry = GeometryOf(replies, {80, 25, 0, 0});
    EXPECT_EQ(ChooseDisplay(replies, geometry, "xterm-256color", false, "", c.environment), c.expected);
  }
}

TEST(TerminalProbeTable, TheNameFirstThenTheEnvironmentOutsideMultiplexers) {
  const TerminalEnvironment konsole{"", {"KONSOLE_VERSION"}};
  const TerminalEnvironment mltermFromKonsole{"", {"MLTERM", "KONSOLE_VERSION"}};
  const TerminalEnvironment wezterm{"WezTerm", {}};
  const struct {
    std::string_view version;
    TerminalEnvironment environment;
    bool multiplexer;
    const char* expected;  // nullptr: none
  } cases[] = {
      {"Konsole 22.12.3", {}, false, "konsole"},
      {"konsole 23.08", {}, true, "konsole"},        // the name is the terminal's own, also through tmux
      {"", konsole, false, "konsole"},               // a konsole that gives no name
      {"", konsole, true, nullptr},                  // tmux started in konsole, seen from anywhere
      {"tmux 3.3a", konsole, true, nullptr},         // tmux answers for itself
      {"XTerm(379)", konsole, false, "xterm"},       // xterm started from konsole
      {"", mltermFromKonsole, false, "mlterm"},      // mlterm gives no name
      {"", wezterm, false, "WezTerm"},
      {"WezTerm 20230712-072601-f4abf8fd", {}, false, "WezTerm"},
      {"foot(1.13.1)", {}, false, "foot"},
      {"contour 0.3.12.262", {}, false, "contour"},
      {"", {"contour", {}}, false, "contour"},
      {"", {"iTerm.app", {}}, false, nullptr},
      {"", {}, false, nullptr},
  };
  for (const auto& c : cases) {
    const KnownTerminal* known = IdentifyTerminal(c.version, c.environment, c.multiplexer);
    EXPECT_EQ(known == nullptr ? std::string("none") : std::string(known->name),
              c.expected == nullptr ? std::string("none") : std::string(c.expected))
        << c.version << " " << c.environment.termProgram;
  }
  for (const KnownTerminal& known : KnownTerminals()) EXPECT_FALSE(known.reason.empty()) << known.name;
}

// konsole takes whole kitty images but ignores edits of them; chosen by the user too.
TEST(TerminalProbeTable, KonsoleNeverGetsFrameEdits) {
  ProbeReplies replies = Parsed("\x1b_Gi=31;OK\x1b\\\x1bP>|Konsole 22.12.3\x1b\\\x1b[?62;1;4c");
  const TerminalGeometry cells{80, 25, 8, 17, 0, 0};
  EXPECT_EQ(ChooseDisplay(replies, cells, "xterm-256color", false, "kitty").kittyPatches, KittyPatches::PlacedImages);
  EXPECT_EQ(ChooseDisplay(replies, cells, "xterm-256color", false, "sixel").kind, PresenterKind::Sixel);
  // A version string past its bound, or with control bytes, is cut and cleaned.
  replies = Parsed("\x1bP>|Konsole\x7f " + std::string(200, 'x') + "\x1b\\\x1b[?62c");
  EXPECT_EQ(replies.version.size(), 64u);
  EXPECT_TRUE(replies.version.starts_with("Konsole x"));
}

TEST(TerminalProbeTable, TheVersionQueriesComeBeforeDa1AndNotOnTheLinuxConsole) {
  const std::string all = ProbeQueries(true, true);
  EXPECT_NE(all.find("\x1b[>q"), std::string::npos);
  EXPECT_LT(all.find("\x1b[>c"), all.find("\x1b[c"));
  EXPECT_TRUE(all.ends_with("\x1b[c"));
  EXPECT_EQ(ProbeQueries(false, false).find("\x1b[>"), std::string::npos);
}

}  // namespace
}  // namespace platform
