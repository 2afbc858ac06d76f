#include "platform/ports/serial_device.h"

#include <gtest/gtest.h>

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
    EXPECT_NE(t.c_cflag & CLOCAL, 0u);
    EXPECT_NE(t.c_cflag & CREAD, 0u);
    EXPECT_EQ(t.c_lflag & (ICANON | ECHO | ISIG), 0u);
    EXPECT_EQ(t.c_iflag & (IXON | ICRNL), 0u);
    EXPECT_EQ(t.c_oflag & OPOST, 0u);
  }
}

}  // namespace
}  // namespace platform
