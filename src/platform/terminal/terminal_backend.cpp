#include "platform/terminal/terminal_backend.h"

#ifndef _XOPEN_SOURCE_EXTENDED
#define _XOPEN_SOURCE_EXTENDED 1
#endif
#include <curses.h>
#include <langinfo.h>
#include <term.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <thread>

#include "platform/cp437.h"
#include "platform/crash_restore.h"
#include "platform/terminal/terminal_keys.h"

namespace platform {

namespace {

// The one mutable global: set by signal handlers, read by the input loop.
volatile std::sig_atomic_t g_breakRequested = 0;

// Saved at start so that a crash handler can put the terminal back with async-safe calls.
struct termios g_savedTermios;
volatile std::sig_atomic_t g_termiosSaved = 0;
// A picture is on the screen (a kitty image too): a crash must take it away.
volatile std::sig_atomic_t g_pictureShown = 0;
volatile std::sig_atomic_t g_kittyImageShown = 0;
// Set on SIGCONT: curses redraws its text screen when it is continued, but not the picture.
volatile std::sig_atomic_t g_continued = 0;

// Colours off, cursor shown and its shape back, cursor keys and keypad in normal mode, out of
// the alternate screen.
constexpr char kRestoreSequence[] = "\x1b[0m\x1b[?25h\x1b[0 q\x1b[?1l\x1b>\x1b[?1049l\r\n";
constexpr char kDeleteKittyImages[] = "\x1b_Ga=d,d=A,q=2\x1b\\";
// Where there is no alternate screen (the Linux console) a picture would stay: cleared.
constexpr char kClearScreen[] = "\x1b[0m\x1b[H\x1b[2J";

// How long the rest of an escape sequence may take to arrive after its Esc.
constexpr int kSequenceGapMs = 10;

void OnBreakSignal(int) { g_breakRequested = 1; }

void OnContinueSignal(int) { g_continued = 1; }

void OnCrashSignal(int sig) {
  if (g_termiosSaved) tcsetattr(STDIN_FILENO, TCSANOW, &g_savedTermios);
  RestoreRememberedLines();
  if (g_kittyImageShown) {
    [[maybe_unused]] auto deleted = write(STDOUT_FILENO, kDeleteKittyImages, sizeof kDeleteKittyImages - 1);
  }
  if (g_pictureShown) {
    [[maybe_unused]] auto cleared = write(STDOUT_FILENO, kClearScreen, sizeof kClearScreen - 1);
  }
  [[maybe_unused]] auto ignored = write(STDOUT_FILENO, kRestoreSequence, sizeof kRestoreSequence - 1);
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

void InstallSignalHandlers() {
  struct sigaction breakAction {};
  breakAction.sa_handler = OnBreakSignal;
  sigemptyset(&breakAction.sa_mask);
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaction(sig, &breakAction, nullptr);

  struct sigaction continueAction {};
  continueAction.sa_handler = OnContinueSignal;
  sigemptyset(&continueAction.sa_mask);
  sigaction(SIGCONT, &continueAction, nullptr);

  struct sigaction crashAction {};
  crashAction.sa_handler = OnCrashSignal;
  sigemptyset(&crashAction.sa_mask);
  crashAction.sa_flags = SA_RESETHAND;
  for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) sigaction(sig, &crashAction, nullptr);
}

// CGA colour numbers to the terminal's (ANSI) numbering.
constexpr short kAnsiOfCga[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};

std::optional<TerminalKey> KeyOfCursesCode(int code) {
  switch (code) {
    case KEY_UP: return TerminalKey::Up;
    case KEY_DOWN: return TerminalKey::Down;
    case KEY_LEFT: return TerminalKey::Left;
    case KEY_RIGHT: return TerminalKey::Right;
    case KEY_HOME: return TerminalKey::Home;
    case KEY_END: return TerminalKey::End;
    case KEY_PPAGE: return TerminalKey::PageUp;
    case KEY_NPAGE: return TerminalKey::PageDown;
    case KEY_IC: return TerminalKey::Insert;
    case KEY_DC: return TerminalKey::Delete;
    case KEY_A1: return TerminalKey::KeypadHome;
    case KEY_A3: return TerminalKey::KeypadPageUp;
    case KEY_B2: return TerminalKey::KeypadCentre;
    case KEY_C1: return TerminalKey::KeypadEnd;
    case KEY_C3: return TerminalKey::KeypadPageDown;
    case KEY_ENTER: return TerminalKey::KeypadEnter;
    case KEY_BACKSPACE: return TerminalKey::Backspace;
    case KEY_BTAB: return TerminalKey::BackTab;
    default: break;
  }
  if (code >= KEY_F(1) && code <= KEY_F(12)) {
    return static_cast<TerminalKey>(static_cast<int>(TerminalKey::F1) + (code - KEY_F(1)));
  }
  return std::nullopt;
}

int Colours(const char* type) {
  int error = 0;
  if (setupterm(const_cast<char*>(type), STDOUT_FILENO, &error) != OK) return -1;
  const int colours = tigetnum(const_cast<char*>("colors"));
  del_curterm(cur_term);
  cur_term = nullptr;
  return colours;
}

// The terminal type curses is started with: TERM, or its 16-colour sibling where TERM
// would show the bright colours as bold.
std::string TerminalType(const TerminalProbe& probe) {
  const std::string sibling =
      SixteenColourSibling(probe.term, probe.replies.answeredDa1, probe.multiplexer, Colours(nullptr));
  return !sibling.empty() && Colours(sibling.c_str()) >= 16 ? sibling : std::string();
}

WindowSize WindowSizeNow() {
  struct winsize size {};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0) return {};
  return {size.ws_col, size.ws_row, size.ws_xpixel, size.ws_ypixel};
}

}  // namespace

std::optional<std::string> TerminalBackend::UnavailableReason() {
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    return "Quorvel needs a terminal: standard input and output must both be one.";
  }
  int error = 0;
  if (setupterm(nullptr, STDOUT_FILENO, &error) != OK) {
    return "Quorvel needs a terminal: the terminal type (TERM) is missing or unknown.";
  }
  del_curterm(cur_term);
  return std::nullopt;
}

TerminalBackend::TerminalBackend(const TerminalProbe& probe) : replies_(probe.replies) {
  if (tcgetattr(STDIN_FILENO, &g_savedTermios) == 0) g_termiosSaved = 1;
  InstallSignalHandlers();  // before curses, so that it keeps ours

  std::setlocale(LC_ALL, "");
  if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) std::setlocale(LC_CTYPE, "C.UTF-8");

  set_escdelay(25);
  probedWindow_ = WindowSizeNow();
  const std::string type = TerminalType(probe);
  newterm(type.empty() ? nullptr : type.c_str(), stdout, stdin);
  // Keys typed during the probe come first.
  for (auto it = probe.typeahead.rbegin(); it != probe.typeahead.rend(); ++it) {
    ungetch(static_cast<unsigned char>(*it));
  }

  const TerminalGeometry geometry = GeometryOf(replies_, probedWindow_);
  choice_ = ChooseDisplay(replies_, geometry, probe.term, probe.multiplexer, probe.override);
  active_ = true;
  // Raw: flow control (Ctrl-S, Ctrl-Q), quit (Ctrl-backslash) and suspend (Ctrl-Z) reach the program
  // as keys, as on the PC; Ctrl-C arrives as a byte and becomes the break below.
  raw();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, TRUE);
  meta(stdscr, TRUE);

  if (has_colors() && start_color() == OK && COLORS >= 8) {
    colourCount_ = 16;
    brightColours_ = COLORS >= 16;
  }
  static const std::pair<const char*, TerminalKey> kExtended[] = {
      {"kUP5", TerminalKey::CtrlUp},     {"kDN5", TerminalKey::CtrlDown},
      {"kLFT5", TerminalKey::CtrlLeft},  {"kRIT5", TerminalKey::CtrlRight},
      {"kHOM5", TerminalKey::CtrlHome},  {"kEND5", TerminalKey::CtrlEnd},
      {"kPRV5", TerminalKey::CtrlPageUp}, {"kNXT5", TerminalKey::CtrlPageDown},
  };
  for (const auto& [name, key] : kExtended) {
    const char* sequence = tigetstr(const_cast<char*>(name));
    if (sequence == nullptr || sequence == reinterpret_cast<char*>(-1)) continue;
    const int code = key_defined(sequence);
    if (code > 0) extendedKeys_[code] = PcKeyCode(key);
  }
  clear();
  refresh();
}

TerminalBackend::~TerminalBackend() {
  SetGraphicsMode(false);
  if (active_) {
    endwin();
    std::fputs("\x1b[0 q", stdout);
    std::fflush(stdout);
    active_ = false;
  }
}

void TerminalBackend::Shutdown(const TextScreen& finalScreen) {
  SetGraphicsMode(false);
  if (!active_) return;
  endwin();
  active_ = false;
  std::fputs("\x1b[0 q", stdout);
  int lastRow = finalScreen.CursorScreenRow() - (finalScreen.CursorScreenColumn() == 1 ? 1 : 0);
  for (int row = TextScreen::kRows; row > lastRow; --row) {
    if (finalScreen.RowText(row).find_first_not_of(' ') != std::string::npos) {
      lastRow = row;
      break;
    }
  }
  for (int row = 1; row <= lastRow; ++row) {
    std::string line = finalScreen.RowText(row);
    line.erase(line.find_last_not_of(' ') + 1);
    std::fputs(Cp437ToUtf8(line).c_str(), stdout);
    std::fputs("\n", stdout);
  }
  std::fflush(stdout);
}

bool TerminalBackend::TooSmall() const { return LINES < TextScreen::kRows || COLS < TextScreen::kColumns; }

void TerminalBackend::ShowTooSmallMessage() {
  erase();
  mvaddstr(0, 0, "Quorvel needs a terminal of at least 80 x 25 characters.");
  mvaddstr(1, 0, "Please enlarge this window.");
  refresh();
  showingTooSmall_ = true;
}

void TerminalBackend::HandleResize() {
  if (graphics_ && presenter_ && picture_ != nullptr) {
    // Curses repaints its (blank) screen after a resize: that first, then the picture over it.
    refresh();
    WritePicture(presenter_->Resize(*picture_, CurrentGeometry(), NowMilliseconds()));
    return;
  }
  for (auto& cell : shown_) cell.valid = false;
  showingTooSmall_ = false;
  clear();
}

short TerminalBackend::ColourPair(uint8_t attr) {
  const int fg = attr & 0x0F;
  const int bg = (attr >> 4) & 0x07;
  const int key = fg | (bg << 4);
  if (auto it = pairs_.find(key); it != pairs_.end()) return it->second;
  const short next = static_cast<short>(pairs_.size() + 1);
  if (next >= COLOR_PAIRS) return 0;
  const short ansiFg = brightColours_ ? kAnsiOfCga[fg] : static_cast<short>(kAnsiOfCga[fg] & 7);
  init_pair(next, ansiFg, kAnsiOfCga[bg]);
  pairs_[key] = next;
  return next;
}

void TerminalBackend::RepaintIfContinued() {
  if (!g_continued || !active_) return;
  g_continued = 0;
  HandleResize();
}

void TerminalBackend::Show(const TextScreen& screen) {
  if (!active_) return;
  lastScreen_ = &screen;
  RepaintIfContinued();
  if (graphics_) {
    UpdatePicture();
    return;
  }
  if (TooSmall()) {
    if (!showingTooSmall_) ShowTooSmallMessage();
    return;
  }
  if (showingTooSmall_) HandleResize();
  for (int row = 1; row <= TextScreen::kRows; ++row) {
    for (int column = 1; column <= TextScreen::kColumns; ++column) {
      const Cell& cell = screen.At(column, row);
      Shown& shown = shown_[(row - 1) * TextScreen::kColumns + (column - 1)];
      if (shown.valid && shown.ch == cell.ch && shown.attr == cell.attr) continue;
      shown = {cell.ch, cell.attr, true};
      wchar_t text[2] = {static_cast<wchar_t>(Cp437ToUnicode(cell.ch)), 0};
      attr_t attributes = A_NORMAL;
      short pair = 0;
      if (colourCount_ >= 8) {
        pair = ColourPair(cell.attr);
        if (!brightColours_ && (cell.attr & 0x08)) attributes |= A_BOLD;
      } else if ((cell.attr & 0x70) != 0) {
        attributes |= A_REVERSE;
      }
      if (cell.attr & 0x80) attributes |= A_BLINK;
      cchar_t glyph;
      setcchar(&glyph, text, attributes, pair, nullptr);
      mvadd_wch(row - 1, column - 1, &glyph);
    }
  }
  move(screen.CursorScreenRow() - 1, screen.CursorScreenColumn() - 1);
  refresh();
}

void TerminalBackend::ReadTerminalInput(int timeoutMs) {
  timeout(timeoutMs);
  if (!TakeInput()) return;
  while (replyFilter_.Holding()) {  // the rest of what may be a late probe reply
    timeout(kSequenceGapMs);
    if (!TakeInput()) {
      replyFilter_.Flush();
      QueueBytes(replyFilter_.TakeOther());
    }
  }
}

bool TerminalBackend::TakeInput() {
  wint_t ch = 0;
  const int result = get_wch(&ch);
  if (result == ERR) return false;
  if (result != KEY_CODE_YES) {
    TakeCharacter(ch);
    return true;
  }
  if (replyFilter_.Holding()) {
    replyFilter_.Flush();
    QueueBytes(replyFilter_.TakeOther());
  }
  if (ch == KEY_BREAK) {
    g_breakRequested = 1;
    return true;
  }
  if (ch == KEY_RESIZE) {
    HandleResize();
    if (lastScreen_ != nullptr) Show(*lastScreen_);
    return true;
  }
  if (auto it = extendedKeys_.find(static_cast<int>(ch)); it != extendedKeys_.end()) {
    keys_.push_back(it->second);
  } else if (auto key = KeyOfCursesCode(static_cast<int>(ch))) {
    keys_.push_back(PcKeyCode(*key));
  }
  return true;
}

void TerminalBackend::TakeCharacter(wint_t ch) {
  // An Esc may begin a reply to the probe that came too late; such replies are dropped.
  if (ch == 27 || (replyFilter_.Holding() && ch < 128)) {
    replyFilter_.Feed(std::string(1, static_cast<char>(ch)));
    QueueBytes(replyFilter_.TakeOther());
    return;
  }
  if (replyFilter_.Holding()) replyFilter_.Flush();
  QueueBytes(replyFilter_.TakeOther());
  QueueCharacter(static_cast<char32_t>(ch));
}

void TerminalBackend::QueueBytes(const std::string& bytes) {
  for (char byte : bytes) QueueCharacter(static_cast<unsigned char>(byte));
}

void TerminalBackend::QueueCharacter(char32_t ch) {
  if (ch == 3) {  // Ctrl-C: the terminal is raw, so it comes as a byte
    g_breakRequested = 1;
    return;
  }
  if (auto code = PcKeyCodeForCharacter(ch)) {
    keys_.push_back(*code);
  } else {
    Bell();  // a character the code page lacks (€, —) is refused, as the editors refuse a key
  }
}

InputState TerminalBackend::WaitForInput(int timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
  for (;;) {
    if (g_breakRequested) return InputState::BreakPending;
    if (!keys_.empty()) return InputState::KeyReady;
    if (!active_) return InputState::TimedOut;
    if (g_continued && lastScreen_ != nullptr) Show(*lastScreen_);
    int slice = 50;
    if (graphics_) {
      UpdatePicture();  // a change held back by the rate limit goes out when due
      if (const auto due = presenter_ ? presenter_->DueAt() : std::nullopt) {
        slice = std::clamp(static_cast<int>(*due - NowMilliseconds()), 1, slice);
      }
    }
    if (timeoutMs >= 0) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0 && timeoutMs > 0) return InputState::TimedOut;
      slice = std::min<int>(slice, static_cast<int>(std::max<int64_t>(left.count(), 0)));
    }
    ReadTerminalInput(slice);
    if (timeoutMs == 0 && keys_.empty()) return g_breakRequested ? InputState::BreakPending : InputState::TimedOut;
  }
}

uint16_t TerminalBackend::TakeKey() {
  const uint16_t code = keys_.front();
  keys_.pop_front();
  return code;
}

bool TerminalBackend::TakeBreakRequest() {
  // Ctrl-C is a byte in the input now, not a signal: look for it also while the program
  // writes without waiting for keys (typed keys stay queued).
  if (!g_breakRequested && active_ && InputWaiting()) ReadTerminalInput(0);
  if (!g_breakRequested) return false;
  g_breakRequested = 0;
  keys_.clear();
  return true;
}

bool TerminalBackend::InputWaiting() const {
  struct pollfd input {STDIN_FILENO, POLLIN, 0};
  return poll(&input, 1, 0) > 0;
}

void TerminalBackend::Bell() {
  if (active_) beep();
}

void TerminalBackend::Sleep(int milliseconds) {
  if (milliseconds > 0) std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

int64_t TerminalBackend::NowMilliseconds() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void TerminalBackend::SetCursorShape(int /*startLine*/, int /*endLine*/) {
  // The PC's cursor here is a full block (start line 0); the terminal's steady block is the same.
  if (!active_ || graphics_) return;
  std::fputs("\x1b[2 q", stdout);
  std::fflush(stdout);
  curs_set(1);
}

TerminalGeometry TerminalBackend::CurrentGeometry() const {
  const WindowSize window = WindowSizeNow();
  TerminalGeometry geometry = GeometryOf(replies_, window);
  // The terminal's own image limit was measured at the probe's window size.
  if (window.pixelWidth != probedWindow_.pixelWidth || window.pixelHeight != probedWindow_.pixelHeight) {
    geometry.maxPictureWidth = geometry.maxPictureHeight = 0;
  }
  if (choice_.kind != PresenterKind::Blocks && (geometry.cellWidth <= 0 || geometry.cellHeight <= 0)) {
    // Chosen by the user on a terminal that does not say its cell size: the VGA's 8x16.
    geometry.cellWidth = 8;
    geometry.cellHeight = 16;
  }
  return geometry;
}

void TerminalBackend::WritePicture(const std::string& bytes) {
  if (bytes.empty()) return;
  WriteAll(STDOUT_FILENO, bytes);
  pictureBytes_ += bytes.size();
}

void TerminalBackend::UpdatePicture() {
  if (!graphics_ || picture_ == nullptr) return;
  if (!presenter_) {
    StartPicture();
    return;
  }
  WritePicture(presenter_->Update(*picture_, NowMilliseconds()));
}

void TerminalBackend::StartPicture() {
  // Curses' screen is left blank, so that a repaint of its own (a resize) draws no text; in
  // black, as the graphics screen's own background, not the terminal's default colour.
  if (colourCount_ >= 8) bkgdset(COLOR_PAIR(ColourPair(0x00)) | ' ');
  erase();
  refresh();
  curs_set(0);
  presenter_.emplace(PresenterSettings{choice_.kind, choice_.glyphs}, CurrentGeometry());
  g_pictureShown = 1;
  if (choice_.kind == PresenterKind::Kitty) g_kittyImageShown = 1;
  WritePicture(presenter_->Begin(*picture_, NowMilliseconds()));
}

void TerminalBackend::SetGraphicsMode(bool on) {
  if (!active_ || picture_ == nullptr || on == graphics_) return;
  graphics_ = on;
  // The picture goes out at the first wait: a graphics mode left again before any (the plot's
  // start, which asks its questions in text mode) shows nothing and leaves the text alone.
  if (on || !presenter_) return;
  WritePicture(presenter_->End());
  g_kittyImageShown = 0;
  g_pictureShown = 0;
  presenter_.reset();
  bkgdset(A_NORMAL | ' ');
  // Curses knows nothing of the picture: the text screen (or the too-small note) is drawn
  // again whole.
  for (auto& cell : shown_) cell.valid = false;
  showingTooSmall_ = false;
  clearok(curscr, TRUE);
  curs_set(1);
}

}  // namespace platform
