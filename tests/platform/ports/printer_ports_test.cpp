/*
 * Checks how printer bytes travel through PrinterPorts to a serial line, a spool file or a
 * parallel device, and what status comes back when they cannot. The serial fixture swaps the
 * function that opens a device for one that returns a FakeLink, so the port code runs unchanged
 * while the test reads and alters the shared FakeLine behind it. Time is simulated: the ports wait
 * through a CountingWaiter, which sums the milliseconds asked for and can change the line in the
 * middle of a wait. Later tests use a pseudo-terminal, regular files and FIFOs to cover terminal
 * settings, spooling and a full device.
 */
#include "platform/ports/printer_ports.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "support/pseudo_terminal.h"
#include "support/temporary_directory.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using scenario::PseudoTerminal;

// Counts the waits of a port; can abandon after some and can act on each.
class CountingWaiter : public PortWaiter {
 public:
  // The counters go up before onWait runs, so a callback can test waits for the current call.
  // False tells the port to give up: with abandonAfter at 3, calls 1 to 3 return true and the 4th
  // returns false.
  bool Wait(int milliseconds) override {
    ++waits;
    waited += milliseconds;
    if (onWait) onWait();
    return waits <= abandonAfter;
  }
  int waits = 0;
  int waited = 0;
  int abandonAfter = 1 << 30;
  std::function<void()> onWait;
};

// A serial line with modem lines, in memory.
struct FakeLine {
  // Several tests send without touching this, so they rely on default ModemLines counting as a
  // ready printer.
  ModemLines modem;
  bool transmitterReady = true;
  std::string written;
  std::deque<uint8_t> input;
  // Repeated requests for the same state are recorded too, so comparing the whole vector also
  // shows that no redundant change was made.
  std::vector<bool> rts;  // every change asked for
  SerialLineSettings settings;
};

// Holds only a reference, so a test can still see and steer the line after the port has taken
// ownership of the link, and bytes written stay in place when the port is opened again.
class FakeLink : public SerialLink {
 public:
  explicit FakeLink(FakeLine& line) : line_(line) {}
  ModemLines Modem() override { return line_.modem; }
  bool TransmitterReady() override { return line_.transmitterReady; }
  bool WriteByte(uint8_t byte) override {
    line_.written.push_back(static_cast<char>(byte));
    return true;
  }
  // Hands out the oldest bytes first and removes them. What does not fit in the buffer stays
  // queued for the next call, and an empty queue gives 0.
  size_t ReadAvailable(uint8_t* buffer, size_t size) override {
    size_t n = 0;
    for (; n < size && !line_.input.empty(); ++n) {
      buffer[n] = line_.input.front();
      line_.input.pop_front();
    }
    return n;
  }
  void SetRts(bool on) override { line_.rts.push_back(on); }
  std::string Destination() const override { return "fake"; }
  std::string LastError() const override { return {}; }

 private:
  FakeLine& line_;
};

class SerialPortTest : public ::testing::Test {
 protected:
  SerialPortTest() {
    // Each call leaves a trace in opened_, so a test can tell whether an open got as far as the
    // device or was refused on its arguments.
    ports_.openSerialLink = [this](const fs::path& device, const std::string& spool, const SerialLineSettings& s) {
      opened_.push_back(device.string() + " " + spool);
      line_.settings = s;
      return SerialOpenResult{std::make_unique<FakeLink>(line_), {}};
    };
  }
  PrinterPorts ports_;
  FakeLine line_;
  CountingWaiter waiter_;
  std::vector<std::string> opened_;
};

TEST(SerialLineByteTest, BiosLineBytes) {
  struct Case {
    int16_t speed;
    char parity;
    int16_t stop, data;
    uint8_t byte;
  };
  // The byte packs speed in bits 7-5, parity in 4-3, stop bits in 2 and word length in 1-0. For
  // 9600 E 1 8 that is 111 11 0 11, or FBh; for 1200 N 2 7 it is 100 00 1 10, or 86h.
  const Case cases[] = {{9600, 'E', 1, 8, 0xFB}, {1200, 'N', 2, 7, 0x86}, {110, 'N', 1, 7, 0x02},
                        {150, 'O', 1, 8, 0x2B},  {300, 'O', 2, 8, 0x4F},  {600, 'E', 2, 7, 0x7E},
                        {2400, 'N', 1, 8, 0xA3}, {4800, 'E', 1, 7, 0xDA}};
  for (const Case& c : cases) {
    EXPECT_EQ(SerialLineByte(c.speed, c.parity, c.stop, c.data), c.byte) << c.speed << c.parity << c.stop << c.data;
  }
}

TEST_F(SerialPortTest, OpenSerialPortResultCodes) {
  struct Case {
    int16_t port, speed;
    char parity;
    int16_t stop, data, result;
  };
  // Results 1 to 5 stand for a bad port, speed, parity, stop bits and data bits. The row with
  // every argument wrong expects 1, so the port must be judged first. The good calls come last
  // because the checks after the loop look at the latest open.
  const Case cases[] = {
      {2, 9600, 'n', 1, 8, 1}, {-1, 9600, 'N', 1, 8, 1}, {0, 100, 'N', 1, 8, 2}, {1, 19200 - 65536 + 65536, 'N', 1, 8, 2},
      {0, 9600, 'x', 1, 8, 3}, {0, 9600, 'N', 0, 8, 4},  {0, 9600, 'N', 3, 8, 4}, {0, 9600, 'N', 1, 6, 5},
      {0, 9600, 'N', 1, 9, 5}, {2, 100, 'x', 3, 9, 1},   {0, 600, 'N', 1, 8, 0},  {0, 9600, 'e', 1, 8, 0},
      {1, 110, 'o', 2, 7, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ports_.OpenSerialPort(c.port, c.speed, c.parity, c.stop, c.data), c.result)
        << c.port << " " << c.speed << " " << c.parity << " " << c.stop << " " << c.data;
  }
  // The last good call opened COM2 with odd parity; a lower-case letter counts.
  EXPECT_EQ(opened_.back(), "/dev/ttyS1 COM2.PRN");
  EXPECT_EQ(line_.settings.parity, 'O');
  EXPECT_TRUE(ports_.SerialReady());
}

TEST_F(SerialPortTest, BadArgumentsLeaveTheOpenPortAsItWas) {
  ASSERT_EQ(ports_.OpenSerialPort(0, 9600, 'N', 1, 8), serial_open::kOpened);
  // These bytes only reach the receive ring when a send collects them, so the send below must come
  // before the count of 3 means anything.
  line_.input = {1, 2, 3};
  EXPECT_EQ(ports_.SerialSendByte('a', waiter_), PortStatus::Ready);
  EXPECT_EQ(ports_.OpenSerialPort(0, 9600, 'N', 1, 6), serial_open::kBadDataBits);
  // Still one entry: the arguments are checked before the device is opened, so a refused call
  // cannot disturb the running line or its ring.
  EXPECT_EQ(opened_.size(), 1u);
  EXPECT_TRUE(ports_.SerialReady());
  EXPECT_EQ(ports_.Serial().count, 3);
  EXPECT_EQ(ports_.SerialSendByte('b', waiter_), PortStatus::Ready);
  EXPECT_EQ(line_.written, "ab");
}

TEST_F(SerialPortTest, ADeviceThatFailsIsReported) {
  // A null link is what marks the failure; the text beside it must come back word for word from
  // LastError.
  ports_.openSerialLink = [](const fs::path&, const std::string&, const SerialLineSettings&) {
    return SerialOpenResult{nullptr, "cannot configure /dev/ttyS0: Invalid argument"};
  };
  EXPECT_EQ(ports_.OpenSerialPort(0, 9600, 'N', 1, 8), serial_open::kDeviceFailed);
  EXPECT_FALSE(ports_.SerialReady());
  EXPECT_EQ(ports_.LastError(), "cannot configure /dev/ttyS0: Invalid argument");
}

TEST_F(SerialPortTest, BeforeAnyOpenEverySerialByteIsStatus10AtOnce) {
  for (int16_t port : {2, 3}) EXPECT_EQ(ports_.SendByte(port, 'x', waiter_), PortStatus::NotOpen);
  EXPECT_EQ(waiter_.waited, 0);
}

TEST_F(SerialPortTest, EachByteWaitsAtLeastOneMillisecondThenGoesOut) {
  ASSERT_EQ(ports_.OpenSerialPort(0, 9600, 'N', 1, 8), 0);
  // COM1 was opened, yet port 3 reaches the same line: there is one open serial line, and both
  // serial port numbers send to it.
  EXPECT_EQ(ports_.SendString(3, "OK", waiter_), PortStatus::Ready);
  EXPECT_EQ(ports_.SendString(2, "", waiter_), PortStatus::Ready);
  EXPECT_EQ(line_.written, "OK");
  // A ready printer still takes its millisecond a byte, watched for the user abandoning.
  EXPECT_EQ(waiter_.waits, 2);
  EXPECT_EQ(waiter_.waited, 2);
}

TEST_F(SerialPortTest, APrinterThatIsNotReadyTimesOut) {
  ASSERT_EQ(ports_.OpenSerialPort(0, 9600, 'N', 1, 8), 0);
  ports_.serialSendTimeout = 50;
  struct Case {
    bool cts, dsr, transmitter;
  };
  // Each case takes away just one of CTS, DSR and transmitter ready, so a port that ignored one of
  // them would send the byte and fail here.
  for (const Case c : {Case{false, true, true}, Case{true, false, true}, Case{true, true, false}}) {
    line_.modem = {c.cts, c.dsr};
    line_.transmitterReady = c.transmitter;
    waiter_.waited = 0;
    EXPECT_EQ(ports_.SerialSendByte('x', waiter_), PortStatus::TimedOut);
    EXPECT_EQ(waiter_.waited, 50);
  }
  EXPECT_EQ(line_.written, "");
  // Ready after a few waits: the byte goes out.
  line_.modem = {true, false};
  line_.transmitterReady = true;
  // The waits of the loop above are still counted; without this reset the callback would not meet
  // the value 7.
  waiter_.waits = 0;
  waiter_.waited = 0;
  // DSR comes on inside the 7th wait and the port must look again right after it, hence exactly 7
  // ms.
  waiter_.onWait = [this] { if (waiter_.waits == 7) line_.modem.dsr = true; };
  EXPECT_EQ(ports_.SerialSendByte('y', waiter_), PortStatus::Ready);
  EXPECT_EQ(waiter_.waited, 7);
  EXPECT_EQ(line_.written, "y");
}

TEST_F(SerialPortTest, AnAbandonedWaitEndsTheByte) {
  ASSERT_EQ(ports_.OpenSerialPort(0, 9600, 'N', 1, 8), 0);
  line_.modem = {false, false};
  waiter_.abandonAfter = 3;
  // An abandoned wait reports the same status as a timeout; only the number of waits tells them
  // apart here.
  EXPECT_EQ(ports_.SerialSendByte('x', waiter_), PortStatus::TimedOut);
  EXPECT_EQ(waiter_.waits, 4);
}

TEST_F(SerialPortTest, PastFourThousandReceivedBytesRtsDropsUntilTheNextSend) {
  ASSERT_EQ(ports_.OpenSerialPort(0, 9600, 'N', 1, 8), 0);
  EXPECT_EQ(ports_.Serial().modemControl, modem_control::kSending);
  // Exactly 4000 is still within the limit, so RTS must not be touched yet.
  line_.input.assign(4000, 'r');
  EXPECT_EQ(ports_.SerialSendByte('a', waiter_), PortStatus::Ready);
  EXPECT_EQ(ports_.Serial().count, 4000);
  EXPECT_TRUE(line_.rts.empty());

  // The 4001st byte arrives while the next byte waits for the printer: RTS off.
  line_.transmitterReady = false;
  // Runs in a single wait, since it also makes the transmitter ready. The port must therefore read
  // input again after waiting, or the 4001st byte would be missed.
  waiter_.onWait = [this] {
    line_.input.push_back('!');
    line_.transmitterReady = true;
  };
  EXPECT_EQ(ports_.SerialSendByte('b', waiter_), PortStatus::Ready);
  EXPECT_EQ(ports_.Serial().count, 4001);
  EXPECT_EQ(ports_.Serial().modemControl, modem_control::kHoldOff);
  EXPECT_EQ(line_.rts, std::vector<bool>{false});
  EXPECT_EQ(ports_.Serial().ring[4000], '!');
  EXPECT_EQ(ports_.Serial().head, 4001);
  // Otherwise every later wait would add another '!' and upset the counts below.
  waiter_.onWait = nullptr;

  // The next send raises it again, and the next received byte drops it again.
  EXPECT_EQ(ports_.SerialSendByte('c', waiter_), PortStatus::Ready);
  EXPECT_EQ(line_.rts, (std::vector<bool>{false, true}));
  line_.input.push_back('?');
  // The '?' is taken in before RTS is raised for sending, so the line sees off and then on and
  // ends in the sending state. With 'b' the byte came after that point, which left RTS off.
  EXPECT_EQ(ports_.SerialSendByte('d', waiter_), PortStatus::Ready);
  EXPECT_EQ(ports_.Serial().modemControl, modem_control::kSending);
  EXPECT_EQ(line_.rts, (std::vector<bool>{false, true, false, true}));

  // The ring wraps after 4096 bytes; opening again empties it.
  line_.input.assign(200, 'w');
  EXPECT_EQ(ports_.SerialSendByte('e', waiter_), PortStatus::Ready);
  // 4002 + 200 = 4202, which wraps to 106, and the last 'w' sits at 105. The count does not wrap:
  // it is the number of bytes received since the open.
  EXPECT_EQ(ports_.Serial().head, (4002 + 200) % kReceiveRingSize);
  EXPECT_EQ(ports_.Serial().count, 4202);
  EXPECT_EQ(ports_.Serial().ring[(4002 + 199) % kReceiveRingSize], 'w');
  ASSERT_EQ(ports_.OpenSerialPort(0, 9600, 'N', 1, 8), 0);
  EXPECT_EQ(ports_.Serial().count, 0);
  EXPECT_EQ(ports_.Serial().head, 0);
}

// ---- Real devices: a pseudo-terminal, spool files, a FIFO --------------------------------

TEST(SerialDeviceTest, APseudoTerminalCarriesTheBytesWithTheLineSettings) {
  scenario::TemporaryDirectory directory;
  PseudoTerminal pty;
  // Taken before any open, to compare with the settings once the inner block has destroyed the
  // ports.
  const termios before = pty.Settings();
  CountingWaiter waiter;
  {
    PrinterPorts ports;
    ports.paths.serial[0].path = pty.SlavePath();
    ASSERT_EQ(ports.OpenSerialPort(0, 1200, 'e', 2, 7), serial_open::kOpened);
    const termios t = pty.Settings();
    EXPECT_EQ(cfgetospeed(&t), B1200);
    EXPECT_EQ(cfgetispeed(&t), B1200);
    // A pseudo-terminal keeps speed and stop bits but always has 8 data bits and no parity;
    // the word length and parity flags are checked on the termios record itself elsewhere.
    EXPECT_TRUE(t.c_cflag & CSTOPB);
    // In canonical mode input would be held back until a line ends, and output processing could
    // alter line-end bytes on their way to the printer.
    EXPECT_FALSE(t.c_lflag & ICANON);
    EXPECT_FALSE(t.c_oflag & OPOST);

    // No modem lines on a pseudo-terminal: CTS and DSR count as set.
    const std::string bytes = "\x1b*b80W\r\n\x00\xff";
    EXPECT_EQ(ports.SendString(2, std::string(bytes.data(), 10), waiter), PortStatus::Ready);
    EXPECT_EQ(pty.ReadAll(), std::string(bytes.data(), 10));

    // 11h and 13h are XON and XOFF, which input flow control would swallow; they must arrive as
    // data. The literal is split because "a" and "c" would otherwise be read as more hex digits of
    // the second escape.
    pty.Answer("\x11\x13" "ack");
    EXPECT_EQ(ports.SendByte(2, 'z', waiter), PortStatus::Ready);
    EXPECT_EQ(ports.Serial().count, 5);
    EXPECT_EQ(std::string(ports.Serial().ring.begin(), ports.Serial().ring.begin() + 5), "\x11\x13" "ack");
    EXPECT_EQ(pty.ReadAll(), "z");

    // Opening again with other settings reconfigures the line.
    ASSERT_EQ(ports.OpenSerialPort(0, 9600, 'N', 1, 8), serial_open::kOpened);
    const termios again = pty.Settings();
    EXPECT_EQ(cfgetospeed(&again), B9600);
    EXPECT_FALSE(again.c_cflag & CSTOPB);
  }
  // The end of the ports puts the line's own settings back.
  const termios after = pty.Settings();
  // The line was configured twice, so the settings put back must be those from before the first
  // open, not those the second open found.
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(after.c_cflag, before.c_cflag);
  EXPECT_EQ(cfgetospeed(&after), cfgetospeed(&before));
}

TEST(SerialDeviceTest, WithoutASerialDeviceThePortSpoolsToComPrn) {
  scenario::TemporaryDirectory directory;
  CountingWaiter waiter;
  {
    PrinterPorts ports;
    ports.paths.serial[0].path = directory.Path() / "no-ttyS0";
    ports.paths.serial[1].path = directory.Path() / "not-a-tty";
    ASSERT_EQ(ports.OpenSerialPort(0, 9600, 'N', 1, 8), serial_open::kOpened);
    EXPECT_FALSE(fs::exists("COM1.PRN"));  // nothing until something is printed
    EXPECT_EQ(ports.SendString(2, "first", waiter), PortStatus::Ready);
    EXPECT_TRUE(ports.EndJob(waiter));
    // A file that is no terminal is no serial port either.
    scenario::WriteFileBytes(directory.Path() / "not-a-tty", "");
    ASSERT_EQ(ports.OpenSerialPort(1, 300, 'N', 1, 8), serial_open::kOpened);
    EXPECT_EQ(ports.SendString(3, "second", waiter), PortStatus::Ready);
    EXPECT_EQ(ports.SerialDestination(), "COM2.PRN");
    EXPECT_TRUE(ports.EndJob(waiter));
    // A job that never ends never reaches the spool.
    EXPECT_EQ(ports.SendString(3, "unfinished", waiter), PortStatus::Ready);
  }
  // Read after the ports are gone, which shows that destroying them does not deliver the
  // unfinished job.
  EXPECT_EQ(scenario::ReadFileBytes("COM1.PRN"), "first");
  EXPECT_EQ(scenario::ReadFileBytes("COM2.PRN"), "second");
  // A spool file takes its bytes at once: no millisecond a byte as on a line.
  EXPECT_EQ(waiter.waits, 0);
  EXPECT_EQ(scenario::ReadFileBytes(directory.Path() / "not-a-tty"), "");
}

TEST(SerialDeviceTest, ASpoolThatIsAFifoFailsItsFirstByte) {
  scenario::TemporaryDirectory directory;
  ASSERT_EQ(::mkfifo("COM1.PRN", 0600), 0);
  PrinterPorts ports;
  ports.paths.serial[0].path = directory.Path() / "no-ttyS0";
  // The dialog's question loop never traps a user without serial ports: the port opens...
  ASSERT_EQ(ports.OpenSerialPort(0, 9600, 'N', 1, 8), serial_open::kOpened);
  // ...and the print fails at once with its reason.
  CountingWaiter waiter;
  // Opening a FIFO for writing normally blocks until somebody reads it, so the file type has to be
  // noticed first for this to return at all.
  EXPECT_EQ(ports.SendByte(2, 'x', waiter), PortStatus::Failed);
  EXPECT_EQ(ports.LastError(), "COM1.PRN is not a regular file");
}

// The device path does not exist, so output falls back to the spool file. The number passed in
// counts from 1: port 0 prints to LPT1.PRN.
PrinterDevice SpoolPrinter(int port) {
  return PrinterDevice("/nonexistent/quorvel-test-lp", "LPT" + std::to_string(port) + ".PRN");
}

TEST(ParallelPortTest, PortsOutsideTheTableAreLpt1) {
  scenario::TemporaryDirectory directory;
  PrinterPorts ports(SpoolPrinter);
  CountingWaiter waiter;
  EXPECT_EQ(ports.SendString(0, "a", waiter), PortStatus::Ready);
  EXPECT_EQ(ports.SendString(7, "b", waiter), PortStatus::Ready);
  EXPECT_EQ(ports.SendString(-1, "c", waiter), PortStatus::Ready);
  EXPECT_EQ(ports.SendString(1, "d", waiter), PortStatus::Ready);
  // One call ends the jobs of both printers; the three strings sent to LPT1 form a single job in
  // the order sent.
  ports.EndJob(waiter);
  EXPECT_EQ(scenario::ReadFileBytes("LPT1.PRN"), "abc");
  EXPECT_EQ(scenario::ReadFileBytes("LPT2.PRN"), "d");
}

TEST(ParallelPortTest, ABusyPrinterTimesOutAfterItsWaits) {
  scenario::TemporaryDirectory directory;
  const fs::path fifo = directory.Path() / "lp0";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // The read end must be open before the port writes, as a FIFO without a reader cannot be opened
  // for writing without blocking or failing. Nothing is read from it, so its buffer fills up.
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);  // a printer that never reads
  PrinterPorts ports([&fifo](int) { return PrinterDevice(fifo, "LPT1.PRN"); });
  ports.parallelBusyTimeoutMs = 25;
  CountingWaiter waiter;
  size_t accepted = 0;
  PortStatus status = PortStatus::Ready;
  // The cap of 4194304 bytes ends the loop if the FIFO never fills; the status would then still be
  // Ready and the test would fail instead of hanging.
  while (status == PortStatus::Ready && accepted < (1u << 22)) {
    status = ports.SendByte(0, 'x', waiter);
    if (status == PortStatus::Ready) ++accepted;
  }
  EXPECT_EQ(status, PortStatus::TimedOut);
  EXPECT_GT(accepted, 0u);
  // All 25 waits of 1 ms belong to the refused byte, so the accepted ones went out without
  // waiting.
  EXPECT_EQ(waiter.waits, 25);
  EXPECT_NE(ports.LastError().find("busy"), std::string::npos);
  ::close(reader);
}

}  // namespace
}  // namespace platform
