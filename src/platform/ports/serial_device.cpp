#include "platform/ports/serial_device.h"

#include <termios.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/crash_restore.h"
#include "platform/ports/serial_termios.h"

namespace platform {

namespace {

speed_t SpeedCode(int speed) {
  switch (speed) {
    case 110: return B110;
    case 150: return B150;
    case 300: return B300;
    case 600: return B600;
    case 1200: return B1200;
    case 2400: return B2400;
    case 4800: return B4800;
    default: return B9600;
  }
}

}  // namespace

termios SerialTermios(termios t, const SerialLineSettings& s) {
  t.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF | IXANY);
  t.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  t.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
  t.c_cflag |= (s.dataBits == 7 ? CS7 : CS8) | CREAD | CLOCAL;
  if (s.parity == 'E') t.c_cflag |= PARENB;
  if (s.parity == 'O') t.c_cflag |= PARENB | PARODD;
  if (s.stopBits == 2) t.c_cflag |= CSTOPB;
  t.c_cc[VMIN] = 0;
  t.c_cc[VTIME] = 0;
  cfsetispeed(&t, SpeedCode(s.speed));
  cfsetospeed(&t, SpeedCode(s.speed));
  return t;
}

namespace {

bool WriteOneByte(int fd, uint8_t byte) {
  for (;;) {
    if (::write(fd, &byte, 1) == 1) return true;
    if (errno != EINTR) return false;
  }
}

class TerminalLink : public SerialLink {
 public:
  TerminalLink(int fd, std::filesystem::path path, termios saved) : fd_(fd), path_(std::move(path)), saved_(saved) {
    RememberLineSettings(fd_, saved_);
  }
  ~TerminalLink() override {
    ForgetLineSettings(fd_);
    ::tcsetattr(fd_, TCSANOW, &saved_);
    ::close(fd_);
  }
  TerminalLink(const TerminalLink&) = delete;
  TerminalLink& operator=(const TerminalLink&) = delete;

  ModemLines Modem() override {
    int bits = 0;
    if (::ioctl(fd_, TIOCMGET, &bits) != 0) return ModemLines{};  // a pseudo-terminal has none
    return ModemLines{(bits & TIOCM_CTS) != 0, (bits & TIOCM_DSR) != 0};
  }
  bool TransmitterReady() override {
    pollfd entry{fd_, POLLOUT, 0};
    return ::poll(&entry, 1, 0) > 0 && (entry.revents & POLLOUT) != 0;
  }
  bool WriteByte(uint8_t byte) override {
    if (WriteOneByte(fd_, byte)) return true;
    lastError_ = "cannot write " + path_.string() + ": " + std::strerror(errno);
    return false;
  }
  size_t ReadAvailable(uint8_t* buffer, size_t size) override {
    const ssize_t got = ::read(fd_, buffer, size);
    return got > 0 ? static_cast<size_t>(got) : 0;
  }
  void SetRts(bool on) override {
    const int bit = TIOCM_RTS;
    ::ioctl(fd_, on ? TIOCMBIS : TIOCMBIC, &bit);  // no modem lines: nothing to set
  }
  std::string Destination() const override { return path_.string(); }
  std::string LastError() const override { return lastError_; }

 private:
  int fd_;
  std::filesystem::path path_;
  termios saved_;
  std::string lastError_;
};

}  // namespace

SerialOpenResult OpenSerialLink(const std::filesystem::path& devicePath, const std::string&,
                                const SerialLineSettings& settings) {
  SerialOpenResult result;
  // O_NONBLOCK: neither the open nor any later write may wait for the carrier or the printer.
  const int fd = devicePath.empty() ? -1 : ::open(devicePath.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
  termios saved{};
  if (fd >= 0 && ::tcgetattr(fd, &saved) == 0) {
    const termios wanted = SerialTermios(saved, settings);
    if (::tcsetattr(fd, TCSANOW, &wanted) != 0) {
      result.error = "cannot configure " + devicePath.string() + ": " + std::strerror(errno);
      ::close(fd);
      return result;
    }
    result.link = std::make_unique<TerminalLink>(fd, devicePath, saved);
    return result;
  }
  if (fd >= 0) ::close(fd);  // opens, but is no terminal: not a serial port
  return result;  // no line and no error: the port spools
}

}  // namespace platform
