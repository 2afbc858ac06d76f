#include "platform/cp437.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(Cp437, ThePcGlyphsConvertToUnicode) {
  EXPECT_EQ(Cp437ToUtf8(std::string(1, static_cast<char>(219))), "█");
  EXPECT_EQ(Cp437ToUtf8(std::string(1, static_cast<char>(205))), "═");
  EXPECT_EQ(Cp437ToUtf8(std::string(1, static_cast<char>(230))), "µ");
  EXPECT_EQ(Cp437ToUtf8(std::string(1, static_cast<char>(248))), "°");
  EXPECT_EQ(Cp437ToUtf8("plain text\t1"), "plain text\t1");
}

TEST(Cp437, EveryByteFrom32RoundTrips) {
  std::string all;
  for (int b = 32; b < 256; ++b) all.push_back(static_cast<char>(b));
  EXPECT_EQ(Utf8ToCp437(Cp437ToUtf8(all)), all);
}

TEST(Cp437, CharactersOutsideTheCodePageAndBrokenUtf8BecomeQuestionMarks) {
  EXPECT_EQ(Utf8ToCp437("5 €"), "5 ?");
  EXPECT_EQ(Utf8ToCp437("a\xC3"), "a?");          // cut in the middle of a character
  EXPECT_EQ(Utf8ToCp437("\xFF" "b"), "?b");
  EXPECT_EQ(Utf8ToCp437("Temperatur in °C"), std::string("Temperatur in ") + static_cast<char>(248) + "C");
}

TEST(Cp437, TextFromFilesIsUtf8WhenWellFormedAndCodePageBytesOtherwise) {
  const auto cp = [](std::initializer_list<int> bytes) {
    std::string text;
    for (int b : bytes) text.push_back(static_cast<char>(b));
    return text;
  };
  const struct {
    std::string text;
    std::string cp437;
  } cases[] = {
      {"plain ASCII\t1", "plain ASCII\t1"},
      {"T(°C) αβΩ ≤ ∞", "T(" + cp({248}) + "C) " + cp({224, 225, 234, 32, 243, 32, 236})},
      {"5 € — \xF0\x9F\x98\x80", "5 ? ? ?"},                        // no code-page form: '?'
      {cp({'T', '(', 248, 'C', ')'}), cp({'T', '(', 248, 'C', ')'})},  // CP437 kept as it is
      {cp({201, 205, 187}), cp({201, 205, 187})},                  // ╔═╗
      {"° and " + cp({248}), "° and " + cp({248})},                // not all UTF-8: all CP437
      {cp({0xC0, 0xAF}), cp({0xC0, 0xAF})},                        // an overlong '/' is no UTF-8
      {cp({0xED, 0xA0, 0x80}), cp({0xED, 0xA0, 0x80})},            // nor a surrogate
      {cp({0xF4, 0x90, 0x80, 0x80}), cp({0xF4, 0x90, 0x80, 0x80})},  // nor a value past U+10FFFF
      {cp({'a', 0xE2, 0x82}), cp({'a', 0xE2, 0x82})},              // nor a character cut short
  };
  for (const auto& c : cases) EXPECT_EQ(TextToCp437(c.text), c.cp437) << c.text;
}

TEST(Cp437, DecodingUtf8StepsOverOneCharacterOrOneBadByte) {
  const std::string text = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\xC3" "b";
  std::size_t at = 0;
  EXPECT_EQ(DecodeUtf8(text, at), U'a');
  EXPECT_EQ(DecodeUtf8(text, at), U'é');
  EXPECT_EQ(DecodeUtf8(text, at), U'€');
  EXPECT_EQ(DecodeUtf8(text, at), U'\U0001F600');
  EXPECT_EQ(at, 10u);
  EXPECT_EQ(DecodeUtf8(text, at), std::nullopt);  // a lead byte followed by no continuation
  EXPECT_EQ(at, 11u);
  EXPECT_EQ(DecodeUtf8(text, at), U'b');
  EXPECT_EQ(at, text.size());
}

}  // namespace
}  // namespace platform
