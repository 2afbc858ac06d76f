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

}  // namespace
}  // namespace platform
