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
#include "platform/terminal_sequences.h"
#include "platform/halt.h"
#include "platform/terminal/terminfo_keys.h"
#include "platform/terminal/text_view.h"

namespace platform {

namespace {

// Set by signal handlers, read by the input loop: a Ctrl-Break (SIGINT, SIGQUIT), the end
// asked from outside (SIGTERM, SIGHUP), a stop (SIGTSTP) and a new window size.
volatile std::sig_atomic_t g_breakRequested = 0;
volatile std::sig_atomic_t g_endRequested = 0;
volatile std::sig_atomic_t g_stopRequested = 0;
volatile std::sig_atomic_t g_resized = 0;
// Where a crash handler writes: the terminal, through a descriptor that never blocks.
volatile std::sig_atomic_t g_outputFd = STDOUT_FILENO;

// Saved at start so that a crash handler can put the terminal back with async-safe calls.
struct termios g_savedTermios;
volatile std::sig_atomic_t g_termiosSaved = 0;
// While a picture is on the screen: what takes it away, for a crash handler to write. The
// length is set last, once the bytes are in place.
char g_pictureCrashBytes[256];
volatile std::sig_atomic_t g_pictureCrashLength = 0;
// Set on SIGCONT: curses redraws its text screen when it is continued, but not the picture.
volatile std::sig_atomic_t g_continued = 0;


void OnBreakSignal(int) { g_breakRequested = 1; }

void OnEndSignal(int) { g_endRequested = 1; }

void OnStopSignal(int) { g_stopRequested = 1; }

void OnResizeSignal(int) { g_resized = 1; }

bool EndRequested() { return g_endRequested != 0; }

// A continue also cancels a stop not yet made, as it would a pending stop signal.
void OnContinueSignal(int) {
  g_continued = 1;
  g_stopRequested = 0;
}

void OnCrashSignal(int sig) {
  if (g_termiosSaved) tcsetattr(STDIN_FILENO, TCSANOW, &g_savedTermios);
  RestoreRememberedLines();
  if (const auto length = static_cast<std::size_t>(g_pictureCrashLength); length > 0) {
    [[maybe_unused]] auto cleared = write(g_outputFd, g_pictureCrashBytes, length);
  }
  [[maybe_unused]] auto ignored = write(g_outputFd, sequence::kRestore, sizeof sequence::kRestore - 1);
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

// SA_RESTART, so that a resize or a stop during a save never fails one of its reads or
// writes; poll is never restarted, so a signal still ends any wait there and the loops see
// it at once.
void Catch(int sig, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(sig, &action, nullptr);
}

void CatchStop() {
  // A shell without job control has the stop ignored: it stays so.
  struct sigaction current {};
  sigaction(SIGTSTP, nullptr, &current);
  if (current.sa_handler == SIG_DFL) Catch(SIGTSTP, OnStopSignal);
}

// Before curses, which then keeps ours and takes neither the window size nor stops itself:
// both are done here.
void InstallSignalHandlers() {
  for (int sig : {SIGINT, SIGQUIT}) Catch(sig, OnBreakSignal);
  for (int sig : {SIGTERM, SIGHUP}) Catch(sig, OnEndSignal);
  Catch(SIGCONT, OnContinueSignal);
  Catch(SIGWINCH, OnResizeSignal);
  CatchStop();

  struct sigaction crashAction {};
  crashAction.sa_handler = OnCrashSignal;
  sigemptyset(&crashAction.sa_mask);
  crashAction.sa_flags = SA_RESETHAND;
  for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) sigaction(sig, &crashAction, nullptr);
}

// What a crash must write while the picture is shown; nothing again once it is gone.
void SetPictureCrashBytes(std::string_view bytes) {
  g_pictureCrashLength = 0;
  if (bytes.size() > sizeof g_pictureCrashBytes) return;
  // std::copy, not memcpy: an empty view may have no data pointer at all.
  std::copy(bytes.begin(), bytes.end(), g_pictureCrashBytes);
  g_pictureCrashLength = static_cast<std::sig_atomic_t>(bytes.size());
}

// Raw, as curses' raw(), noecho(), nonl() and meta() would make it: curses writes into a
// pipe and cannot set the terminal's modes itself.
struct termios RawModes(const struct termios& saved) {
  struct termios raw = saved;
  raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | ECHONL | ISIG | IEXTEN));
  raw.c_iflag &= static_cast<tcflag_t>(~(IXON | ICRNL | INLCR | IGNCR | BRKINT | PARMRK | ISTRIP));
  raw.c_oflag &= static_cast<tcflag_t>(~(ONLCR | TABDLY));
  raw.c_cflag = (raw.c_cflag & static_cast<tcflag_t>(~CSIZE)) | CS8;
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  return raw;
}

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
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

TerminalBackend::TerminalBackend(const TerminalProbe& probe)
    : output_(std::make_unique<TerminalOutput>(STDOUT_FILENO, EndRequested)), replies_(probe.replies) {
  if (tcgetattr(STDIN_FILENO, &g_savedTermios) == 0) {
    g_termiosSaved = 1;
    rawModes_ = RawModes(g_savedTermios);
  }
  g_outputFd = output_->Descriptor();
  InstallSignalHandlers();  // before curses, so that it keeps ours

  // The terminal's characters only: numbers and messages stay the same under every locale.
  std::setlocale(LC_CTYPE, "");
  if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) std::setlocale(LC_CTYPE, "C.UTF-8");

  probedWindow_ = WindowSizeNow();
  AskForTheWholeScreen();
  const std::string type = TerminalType(probe);
  // Curses writes into a pipe, where it cannot ask the window's size: it finds it (bounded,
  // however large the window or the inherited LINES and COLUMNS) in LINES and COLUMNS.
  const auto [width, height] = TextScreenSizeOf(WindowSizeNow(), Environment("LINES"), Environment("COLUMNS"));
  setenv("LINES", std::to_string(height).c_str(), 1);
  setenv("COLUMNS", std::to_string(width).c_str(), 1);
  FILE* cursesOutput = output_->CursesStream();
  newterm(type.empty() ? nullptr : type.c_str(), cursesOutput != nullptr ? cursesOutput : stdout, stdin);
  if (g_termiosSaved) tcsetattr(STDIN_FILENO, TCSANOW, &rawModes_);
  typeahead(-1);  // the keys are read here, not by curses: it must not stop drawing for them

  const TerminalGeometry geometry = GeometryOf(replies_, probedWindow_);
  choice_ = ChooseDisplay(replies_, geometry, probe.term, probe.multiplexer, probe.override, probe.environment);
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
  decoder_ = KeyDecoder(KeySequencesOfTerminal());
  // Keys typed during the probe come first.
  decoder_.Feed(probe.typeahead, NowMilliseconds());
  QueueDecodedKeys();
  clear();
  refresh();
  Flush();
}

TerminalBackend::~TerminalBackend() {
  SetGraphicsMode(false);
  if (active_) {
    EndCurses();
    output_->Write(sequence::kDefaultCursorShape);
  }
  g_outputFd = STDOUT_FILENO;
}

void TerminalBackend::AskForTheWholeScreen() {
  // Structured: term.h makes macros of the fields' names.
  const auto [width, height, pixelWidth, pixelHeight] = probedWindow_;
  if (width <= 0 || height <= 0) return;
  if (height >= TextScreen::kRows && width >= TextScreen::kColumns) return;
  resizeAsked_ = ResizeAsked{{width, height}, {std::max(width, TextScreen::kColumns), std::max(height, TextScreen::kRows)}};
  output_->Write(sequence::ResizeTextArea(resizeAsked_->to.height, resizeAsked_->to.width));
}

void TerminalBackend::GiveBackTheWindowSize() {
  if (!resizeAsked_) return;
  const auto [width, height, pixelWidth, pixelHeight] = WindowSizeNow();
  // Only a window the terminal did grow, and that the user has not sized since.
  if (width == resizeAsked_->to.width && height == resizeAsked_->to.height) {
    output_->Write(sequence::ResizeTextArea(resizeAsked_->from.height, resizeAsked_->from.width));
  }
  resizeAsked_.reset();
}

void TerminalBackend::EndCurses() {
  endwin();
  Flush();
  GiveBackTheWindowSize();
  if (g_termiosSaved) tcsetattr(STDIN_FILENO, TCSANOW, &g_savedTermios);
  active_ = false;
}

void TerminalBackend::Flush() { output_->Drain(); }

void TerminalBackend::Shutdown(const TextScreen& finalScreen) {
  SetGraphicsMode(false);
  if (!active_) return;
  EndCurses();
  std::string closing = sequence::kDefaultCursorShape;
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
    closing += Cp437ToUtf8(line) + "\n";
  }
  output_->Write(closing);
}

void TerminalBackend::ApplyScreenSize() {
  // Structured: term.h makes a macro of the field's name.
  const auto [width, height] = TextScreenSizeOf(WindowSizeNow(), Environment("LINES"), Environment("COLUMNS"));
  if (height != LINES || width != COLS) resizeterm(height, width);
}

bool TerminalBackend::TooSmall() const { return LINES < kFewestTerminalRows || COLS < TextScreen::kColumns; }

void TerminalBackend::ShowTooSmallMessage() {
  erase();
  mvaddstr(0, 0, "Quorvel needs a terminal of at least 80 x 24 characters.");
  mvaddstr(1, 0, "Please enlarge this window.");
  refresh();
  Flush();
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
  const short ansiFg = brightColours_ ? sequence::kAnsiOfCga[fg] : static_cast<short>(sequence::kAnsiOfCga[fg] & 7);
  init_pair(next, ansiFg, sequence::kAnsiOfCga[bg]);
  pairs_[key] = next;
  return next;
}

bool TerminalBackend::HandleSignals() {
  if (!active_) return false;
  if (g_stopRequested) StopHere();
  bool repaint = false;
  if (g_continued) {
    // Whoever had the terminal meanwhile may have changed its modes.
    g_continued = 0;
    if (g_termiosSaved) tcsetattr(STDIN_FILENO, TCSANOW, &rawModes_);
    repaint = true;
  }
  if (g_resized) {
    g_resized = 0;
    ApplyScreenSize();
    repaint = true;
  }
  if (repaint) HandleResize();
  return repaint;
}

void TerminalBackend::StopHere() {
  g_stopRequested = 0;
  endwin();
  Flush();
  if (g_termiosSaved) tcsetattr(STDIN_FILENO, TCSANOW, &g_savedTermios);
  Catch(SIGTSTP, SIG_DFL);
  raise(SIGTSTP);
  // Continued: SIGCONT has set the flag that brings modes and screen back.
  Catch(SIGTSTP, OnStopSignal);
}

void TerminalBackend::Show(const TextScreen& screen) {
  if (!active_) return;
  lastScreen_ = &screen;
  HandleSignals();
  if (graphics_) {
    UpdatePicture();
    return;
  }
  if (TooSmall()) {
    if (!showingTooSmall_) ShowTooSmallMessage();
    return;
  }
  if (showingTooSmall_) HandleResize();
  // Each terminal cell is compared with what it shows: a view moved by a row redraws only
  // the cells that differ.
  view_ = ChooseTextView(screen, LINES, view_);
  for (int terminalRow = 1; terminalRow <= std::min(LINES, TextScreen::kRows); ++terminalRow) {
    const int row = view_.ScreenRowAt(terminalRow);
    for (int column = 1; column <= TextScreen::kColumns; ++column) {
      const Cell& cell = screen.At(column, row);
      Shown& shown = shown_[(terminalRow - 1) * TextScreen::kColumns + (column - 1)];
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
      mvadd_wch(terminalRow - 1, column - 1, &glyph);
    }
  }
  // The view always holds the cursor's row.
  move(view_.TerminalRowOf(screen.CursorScreenRow()).value_or(1) - 1, screen.CursorScreenColumn() - 1);
  refresh();
  Flush();
}

void TerminalBackend::ReadTerminalInput(int timeoutMs) {
  std::string bytes;
  if (ReadInput(STDIN_FILENO, timeoutMs, bytes) == InputRead::Ended) inputEnded_ = true;
  const int64_t now = NowMilliseconds();
  decoder_.Feed(bytes, now);
  decoder_.Expire(now);
  QueueDecodedKeys();
}

void TerminalBackend::QueueDecodedKeys() {
  for (const TypedKey& typed : decoder_.Take()) {
    if (typed.key) {
      keys_.push_back(PcKeyCode(*typed.key));
    } else {
      QueueCharacter(typed.character);
    }
  }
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

bool TerminalBackend::Ending() const { return g_endRequested || inputEnded_ || output_->Gone(); }

InputState TerminalBackend::WaitForInput(int timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
  for (;;) {
    if (Ending()) {
      // Reported once already and still waited for: break checking is off, but this end stands.
      if (endReported_) HaltProgram(exit_code::kCtrlBreak);
      return InputState::BreakPending;
    }
    if (g_breakRequested) return InputState::BreakPending;
    if (!keys_.empty()) return InputState::KeyReady;
    if (!active_) return InputState::TimedOut;
    if (HandleSignals() && lastScreen_ != nullptr) Show(*lastScreen_);
    int slice = 50;
    if (graphics_) {
      UpdatePicture();  // a change held back by the rate limit goes out when due
      if (const auto due = presenter_ ? presenter_->DueAt() : std::nullopt) {
        slice = std::clamp(static_cast<int>(*due - NowMilliseconds()), 1, slice);
      }
    }
    if (const auto held = decoder_.Deadline()) {  // the rest of a sequence, or the Esc key
      slice = std::clamp(static_cast<int>(*held - NowMilliseconds()), 0, slice);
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

bool TerminalBackend::KeyWaiting() {
  if (!keys_.empty()) return true;
  if (!active_ || Ending() || g_breakRequested) return false;
  if (InputWaiting() || decoder_.Deadline()) ReadTerminalInput(0);
  return !keys_.empty();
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
  if (Ending()) {
    endReported_ = true;
    keys_.clear();
    return true;
  }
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
  if (!active_) return;
  // A bell says that something is done: the picture of it goes first, whatever the rate
  // limit, and reaches the terminal before the bell does.
  if (graphics_ && picture_ != nullptr) {
    if (!presenter_) {
      StartPicture();
    } else {
      WritePicture(presenter_->Flush(*picture_, NowMilliseconds()));
    }
  }
  beep();
  Flush();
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
  output_->Write(sequence::kBlockCursorShape);
  curs_set(1);
  Flush();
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
  output_->Write(bytes);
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
  presenter_.emplace(PresenterSettings{.kind = choice_.kind, .glyphs = choice_.glyphs, .kittyPatches = choice_.kittyPatches}, CurrentGeometry(), pictureText_);
  SetPictureCrashBytes(presenter_->CrashBytes());
  WritePicture(presenter_->Begin(*picture_, NowMilliseconds()));
}

void TerminalBackend::SetGraphicsMode(bool on) {
  if (!active_ || picture_ == nullptr || on == graphics_) return;
  graphics_ = on;
  // The picture goes out at the first wait: a graphics mode left again before any (the plot's
  // start, which asks its questions in text mode) shows nothing and leaves the text alone.
  if (on || !presenter_) return;
  WritePicture(presenter_->End());
  SetPictureCrashBytes({});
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
