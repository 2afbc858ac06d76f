/*
 * Checks how line settings become terminal flags, and that a crash gives a device its own flags
 * back. The first test works on termios records alone, which allows parity and word length to be
 * checked without any device. The second opens a pseudo-terminal through OpenSerialLink and calls
 * RestoreRememberedLines once while the link lives and once after it is gone.
 */
#include "platform/ports/serial_device.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/crash_restore.h"
#include "platform/ports/serial_termios.h"
#include "support/pseudo_terminal.h"

namespace platform {
namespace {

TEST(SerialTermiosTest, LineParametersBecomeTerminalFlags) {
  struct Case {
    SerialLineSettings line;
    speed_t speed;
    tcflag_t size;
    bool parity, odd, twoStops;
  };
  const Case cases[] = {
      {{9600, 'N', 1, 8}, B9600, CS8, false, false, false},
      {{1200, 'E', 2, 7}, B1200, CS7, true, false, true},
      {{300, 'O', 1, 7}, B300, CS7, true, true, false},
      {{110, 'N', 2, 8}, B110, CS8, false, false, true},
  };
  for (const Case& c : cases) {
    termios base{};
    // The base starts with the flags the conversion must clear. A leftover PARODD, for example,
    // would turn the 'E' case into odd parity.
    base.c_cflag = CRTSCTS | PARODD | CS5;
    base.c_lflag = ICANON | ECHO | ISIG;
    base.c_iflag = IXON | ICRNL;
    base.c_oflag = OPOST;
    const termios t = SerialTermios(base, c.line);
    EXPECT_EQ(cfgetospeed(&t), c.speed);
    EXPECT_EQ(cfgetispeed(&t), c.speed);
    EXPECT_EQ(t.c_cflag & CSIZE, c.size);
    EXPECT_EQ((t.c_cflag & PARENB) != 0, c.parity);
    EXPECT_EQ((t.c_cflag & PARODD) != 0, c.odd);
    EXPECT_EQ((t.c_cflag & CSTOPB) != 0, c.twoStops);
    EXPECT_EQ(t.c_cflag & CRTSCTS, 0u);  // the handshake is the printer layer's
    // CLOCAL makes the terminal driver ignore the modem control lines, and CREAD turns the
    // receiver on.
    EXPECT_NE(t.c_cflag & CLOCAL, 0u);
    EXPECT_NE(t.c_cflag & CREAD, 0u);
    EXPECT_EQ(t.c_lflag & (ICANON | ECHO | ISIG), 0u);
    EXPECT_EQ(t.c_iflag & (IXON | ICRNL), 0u);
    EXPECT_EQ(t.c_oflag & OPOST, 0u);
  }
}


// A crash never runs the line's destructor: the crash handler puts the device's settings
// back from what the open line remembered, and forgets a line once it is closed.
TEST(SerialLinkTest, ACrashPutsTheDeviceSettingsBackWhileTheLineIsOpen) {
  scenario::PseudoTerminal device;
  const termios original = device.Settings();
  const speed_t before = cfgetospeed(&original);
  {
    const SerialOpenResult opened = OpenSerialLink(device.SlavePath(), "COM1.PRN", {2400, 'N', 2, 8});
    ASSERT_TRUE(opened.link) << opened.error;
    const termios configured = device.Settings();
    ASSERT_EQ(cfgetospeed(&configured), B2400);
    // Were the old speed 2400 as well, the check after the restore would pass without anything
    // being restored.
    ASSERT_NE(before, B2400);

    RestoreRememberedLines();
    const termios restored = device.Settings();
    EXPECT_EQ(cfgetospeed(&restored), before);
  }
  // The link went with the scope above. Setting 300 now leaves a mark: a line still remembered
  // would be put back to its old speed by the next restore.
  termios changed = device.Settings();
  cfsetospeed(&changed, B300);
  // O_NOCTTY keeps the device from becoming the test's controlling terminal.
  const int fd = open(device.SlavePath().c_str(), O_RDWR | O_NOCTTY);
  ASSERT_EQ(tcsetattr(fd, TCSANOW, &changed), 0);
  close(fd);
  RestoreRememberedLines();
  const termios after = device.Settings();
  EXPECT_EQ(cfgetospeed(&after), B300);  // closed lines are left alone
}

}  // namespace
}  // namespace platform
