#include "platform/terminal/terminfo_keys.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {
namespace {

// The terminal types people run the program under.
const char* const kTerminalTypes[] = {"xterm-256color", "tmux-256color", "screen-256color", "linux",
                                      "xterm-kitty",    "konsole",       "foot",            "rxvt-unicode"};

// The PC key a terminfo key capability stands for; nothing for one the decoder does not read.
std::optional<TerminalKey> KeyOfCapability(const std::string& name) {
  for (const TerminfoKeyName& entry : TerminfoKeyNames()) {
    if (name == entry.capability) return entry.key;
  }
  return std::nullopt;
}

// One capability's value as infocmp writes it, in bytes.
std::string Unescaped(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char ch = text[i];
    if (ch == '^' && i + 1 < text.size()) {
      const char next = text[++i];
      out += next == '?' ? '\x7f' : static_cast<char>(next & 0x1f);
    } else if (ch == '\\' && i + 1 < text.size()) {
      const char next = text[++i];
      if (next == 'E' || next == 'e') {
        out += '\x1b';
      } else if (next >= '0' && next <= '7') {
        int value = 0;
        std::size_t digits = 0;
        for (--i; digits < 3 && i < text.size() && text[i] >= '0' && text[i] <= '7'; ++i, ++digits) {
          value = value * 8 + (text[i] - '0');
        }
        --i;
        out += static_cast<char>(value == 0 ? 0x80 : value);
      } else {
        const std::map<char, char> named = {{'n', '\n'}, {'r', '\r'}, {'t', '\t'}, {'b', '\b'},
                                            {'f', '\f'}, {'s', ' '},  {'l', '\n'}};
        const auto it = named.find(next);
        out += it != named.end() ? it->second : next;  // \\ \^ \, \: stand for themselves
      }
    } else {
      out += ch;
    }
  }
  return out;
}

// The key capabilities (name and bytes) that infocmp lists for a terminal type, extended ones
// included; the mouse's prefix is no key.
std::map<std::string, std::string> KeyCapabilities(const std::string& type) {
  std::map<std::string, std::string> capabilities;
  const std::string command = "infocmp -1 -x " + type + " 2>/dev/null";
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  if (!pipe) return capabilities;
  char line[4096];
  while (std::fgets(line, sizeof line, pipe.get()) != nullptr) {
    std::string_view text(line);
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == '\n' || text.back() == ',')) text.remove_suffix(1);
    const std::size_t equals = text.find('=');
    if (!text.starts_with('k') || equals == std::string_view::npos) continue;
    const std::string name(text.substr(0, equals));
    if (name == "kmous") continue;
    capabilities[name] = Unescaped(text.substr(equals + 1));
  }
  return capabilities;
}

std::vector<TypedKey> Decoded(KeyDecoder& decoder, const std::string& bytes) {
  decoder.Feed(bytes, 0);
  decoder.Expire(kSequenceGapMs);
  return decoder.Take();
}

// Each key a terminal's entry lists, followed by a typed x, through the decoder the program
// builds for that terminal type: a key the program knows is that key; any other is read whole
// and dropped (or is a key the common table knows by the same bytes), never typed as text.
TEST(TerminfoKeys, EveryKeyOfTheTerminalTypesPeopleUseDecodesRight) {
  for (const char* type : kTerminalTypes) {
    const auto table = KeySequencesOfTerminalType(type);
    ASSERT_TRUE(table) << "no terminfo entry for " << type << " (scripts/install-deps.sh installs them)";
    const auto capabilities = KeyCapabilities(type);
    ASSERT_FALSE(capabilities.empty()) << "infocmp lists no keys of " << type;
    int known = 0;
    for (const auto& [name, bytes] : capabilities) {
      if (!bytes.starts_with('\x1b')) continue;  // Backspace (^?), the Linux console's ^Z
      KeyDecoder decoder(*table);
      const std::vector<TypedKey> keys = Decoded(decoder, bytes + "x");
      const std::string where = std::string(type) + " " + name;
      ASSERT_FALSE(keys.empty()) << where;
      EXPECT_EQ(keys.back(), (TypedKey{std::nullopt, U'x'})) << where << ": the next key is lost";
      if (const std::optional<TerminalKey> key = KeyOfCapability(name)) {
        ++known;
        EXPECT_EQ(keys, (std::vector<TypedKey>{{*key, 0}, {std::nullopt, U'x'}})) << where;
      } else {
        EXPECT_LE(keys.size(), 2u) << where << ": typed as text";
        EXPECT_NE(keys.front(), (TypedKey{std::nullopt, 27})) << where << ": typed as text";
      }
    }
    EXPECT_GE(known, 20) << type;  // the arrows, editing and F1-F12 at least
  }
}

}  // namespace
}  // namespace platform
