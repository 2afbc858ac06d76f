/*
 * Matches a terminal against a fixed table, first by the name it reported and, only where it
 * reported none, by its environment. Both searches run from the top and stop at the first match,
 * so the order of entries decides when several fit. The result points into a static table, so
 * callers must not free it.
 */
#include "platform/terminal/terminal_probe_table.h"

#include <algorithm>
#include <cctype>

namespace platform {

namespace {

// An empty start matches nothing, so an entry is never chosen through a field it leaves empty. The
// casts are needed because tolower is undefined for negative values other than EOF.
bool StartsWithCaseless(std::string_view text, std::string_view start) {
  return !start.empty() && text.size() >= start.size() &&
         std::equal(start.begin(), start.end(), text.begin(), [](char a, char b) {
           return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
         });
}

}  // namespace

const std::vector<KnownTerminal>& KnownTerminals() {
  // mlterm first: it alone gives no name, so a konsole variable it inherited must not win.
  static const std::vector<KnownTerminal> table = {
      {"mlterm", "mlterm", "", "MLTERM", KittyPatches::FrameEdits,
       "gives no XTVERSION name; sixel by its DA1; cells of any height (19 px), whose rest it fills with its own "
       "background where an image ends inside one, so every image is whole cells"},
      {"konsole", "Konsole", "", "KONSOLE_VERSION", KittyPatches::PlacedImages,
       "answers the kitty query and shows whole kitty images, but ignores edits of them (a=f): each patch goes as "
       "an image of its own placed over the picture"},
      {"WezTerm", "WezTerm", "WezTerm", "WEZTERM_EXECUTABLE", KittyPatches::PlacedImages,
       "its kitty images leave out animation, and with it the edits of a frame (a=f): patches go as images of "
       "their own"},
      {"foot", "foot", "", "", KittyPatches::FrameEdits,
       "sixel only, which its DA1 says; no kitty images"},
      {"xterm", "XTerm", "", "XTERM_VERSION", KittyPatches::FrameEdits,
       "sixel only where built and started with it (DA1 lists 4, the registers are asked); else blocks"},
      {"kitty", "kitty", "", "KITTY_WINDOW_ID", KittyPatches::FrameEdits,
       "kitty images with their edits in place (a=f), which its answer to the kitty query says"},
      {"contour", "contour", "contour", "", KittyPatches::FrameEdits,
       "sixel, which its DA1 says; no kitty images"},
  };
  return table;
}

const KnownTerminal* IdentifyTerminal(std::string_view version, const TerminalEnvironment& environment,
                                      bool multiplexer) {
  const std::vector<KnownTerminal>& table = KnownTerminals();
  if (!version.empty()) {
    const auto named = std::find_if(table.begin(), table.end(), [&](const KnownTerminal& known) {
      return StartsWithCaseless(version, known.version);
    });
    // A reported name without an entry gives null at once, even where a marker such as
    // KONSOLE_VERSION is set.
    return named == table.end() ? nullptr : &*named;
  }
  if (multiplexer) return nullptr;
  const auto found = std::find_if(table.begin(), table.end(), [&](const KnownTerminal& known) {
    // Equal length plus a matching start is equality, case aside: "wezterm" fits WezTerm,
    // "WezTerm2" does not. An empty TERM_PROGRAM has the same length as an empty field, but the
    // empty-start rule keeps the two from matching.
    const bool program = environment.termProgram.size() == known.termProgram.size() &&
                         StartsWithCaseless(environment.termProgram, known.termProgram);
    const bool marked = !known.marker.empty() && std::find(environment.markers.begin(), environment.markers.end(),
                                                           known.marker) != environment.markers.end();
    return program || marked;
  });
  return found == table.end() ? nullptr : &*found;
}

}  // namespace platform
