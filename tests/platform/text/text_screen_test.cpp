#include "platform/text/text_screen.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

std::string Trimmed(const TextScreen& s, int row) {
  std::string t = s.RowText(row);
  t.erase(t.find_last_not_of(' ') + 1);
  return t;
}

TEST(TextScreen, WritingWrapsAtTheWindowEdgeAndScrollsTheWindowOnly) {
  TextScreen s;
  s.Write("outside");
  s.SetWindow(11, 2, 15, 3);  // 5 columns, 2 rows
  s.Write("abcdefghijklm");
  EXPECT_EQ(Trimmed(s, 1), "outside");  // above the window: untouched
  EXPECT_EQ(Trimmed(s, 2), "          fghij");
  EXPECT_EQ(Trimmed(s, 3), "          klm");
  EXPECT_EQ(s.WhereX(), 4);
  EXPECT_EQ(s.WhereY(), 2);
}

TEST(TextScreen, ControlCharactersMoveTheCursorAndBellsAreCounted) {
  TextScreen s;
  EXPECT_EQ(s.Write("abc\bX\rZ\n\a\a"), 2);
  EXPECT_EQ(Trimmed(s, 1), "ZbX");
  EXPECT_EQ(s.WhereX(), 2);  // LF keeps the column
  EXPECT_EQ(s.WhereY(), 2);
}

TEST(TextScreen, ALineOfEightyCharactersEndsOnTheNextRow) {
  TextScreen s;
  s.Write(std::string(80, '#'));
  EXPECT_EQ(s.WhereX(), 1);
  EXPECT_EQ(s.WhereY(), 2);
}

TEST(TextScreen, TheBottomRightCornerScrolls) {
  TextScreen s;
  s.Write("first");
  s.GotoXY(80, 25);
  s.Write("!");
  EXPECT_EQ(Trimmed(s, 24), std::string(79, ' ') + "!");
  EXPECT_EQ(Trimmed(s, 1), "");
}

TEST(TextScreen, GotoOutsideTheWindowIsIgnored) {
  TextScreen s;
  s.SetWindow(1, 25, 30, 25);
  s.GotoXY(5, 1);
  s.GotoXY(31, 1);
  s.GotoXY(1, 2);
  EXPECT_EQ(s.CursorScreenColumn(), 5);
  EXPECT_EQ(s.CursorScreenRow(), 25);
}

TEST(TextScreen, ClearUsesTheCurrentAttributeAndHomesTheCursor) {
  TextScreen s;
  s.SetTextColor(14);
  s.SetTextBackground(1);
  s.SetWindow(1, 1, 80, 1);
  s.Write("menu");
  s.ClearWindow();
  EXPECT_EQ(s.At(80, 1).attr, 0x1E);
  EXPECT_EQ(s.At(1, 2).attr, 0x07);
  EXPECT_EQ(s.WhereX(), 1);
}

TEST(TextScreen, BlinkBitAndBackgroundKeepEachOther) {
  TextScreen s;
  s.SetTextBackground(4);
  s.SetTextColor(15 + 128);
  EXPECT_EQ(s.Attribute(), 0xCF);
  s.SetTextColor(2);
  EXPECT_EQ(s.Attribute(), 0x42);
}

TEST(TextScreen, DeleteAndInsertLineMoveTheRowsBelowTheCursor) {
  TextScreen s;
  s.Write("one\r\ntwo\r\nthree");
  s.GotoXY(1, 2);
  s.DeleteLine();
  EXPECT_EQ(Trimmed(s, 2), "three");
  s.InsertLine();
  EXPECT_EQ(Trimmed(s, 2), "");
  EXPECT_EQ(Trimmed(s, 3), "three");
}

TEST(TextScreen, TextModeResetsWindowAttributeAndScreen) {
  TextScreen s;
  s.SetTextColor(12);
  s.SetWindow(1, 25, 30, 25);
  s.Write("status");
  s.SetTextMode(TextModeKind::BlackWhite80);
  EXPECT_EQ(s.Window(), WindowRect{});
  EXPECT_EQ(s.Attribute(), 0x07);
  EXPECT_EQ(Trimmed(s, 25), "");
}

TEST(TextScreen, AnInvalidWindowIsIgnored) {
  TextScreen s;
  s.SetWindow(10, 5, 5, 5);
  s.SetWindow(1, 1, 81, 25);
  EXPECT_EQ(s.Window(), WindowRect{});
}

}  // namespace
}  // namespace platform
