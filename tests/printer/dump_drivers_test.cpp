/*
 * Pins down, byte by byte, what EncodeScreen sends for each printer driver, mode, orientation and
 * magnification. A test paints a small or full-size screen, encodes it into a ByteRecorder and
 * compares the recording with a stream built from a start string, band or row headers, dot data
 * and an end string. The later tests give chosen bytes a port status through DumpWith and check
 * where the dump stops and what has been sent by then. Their byte indices follow from the lengths
 * of the start string and the band header, so a change to either shifts them.
 */
#include "printer/dump_drivers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "printer/printer_fixtures.h"

namespace printer {
namespace {

// Drops the outcome that EncodeScreen returns; tests that need it go through DumpWith.
std::string Dump(const TestScreen& screen, const config::PrinterSettings& settings) {
  ByteRecorder recorder;
  EncodeScreen(screen.graphics, settings, recorder);
  return recorder.bytes;
}

void Fill(TestScreen& screen, int colour) {
  for (int y = 0; y < screen.framebuffer.Height(); ++y) {
    for (int x = 0; x < screen.framebuffer.Width(); ++x) screen.framebuffer.SetPixel(x, y, static_cast<uint8_t>(colour));
  }
}

// Five bytes long, a length the status tests below rely on: the first band header starts at index
// 5 and its data at index 9. The line spacing of 8 matches the eight dot rows of a band.
const std::string kMxStart = Bytes({0x1B, 0x41, 0x08, 0x1B, 0x32});
const std::string kMxEnd = Bytes({0x0D, 0x0A, 0x1B, 0x41, 0x0C, 0x1B, 0x32});
const std::string kCrLf = "\r\n";

TEST(DumpDriversTest, EpsonMxPageOf640By350) {
  TestScreen screen(640, 350);
  Fill(screen, 5);
  std::string expected = kMxStart;
  // The header gives the column count low byte first: 0x80 + 2 * 256 = 640. This loop covers rows
  // 0 to 343 in 43 bands, and the band from row 344 is added separately.
  for (int v = 0; v < 344; v += 8) expected += Bytes({0x1B, 0x4B, 0x80, 0x02}) + std::string(640, '\xFF') + kCrLf;
  // The last band's rows 350 and 351 lie below the screen: background.
  expected += Bytes({0x1B, 0x4B, 0x80, 0x02}) + std::string(640, '\xFC') + kCrLf;
  expected += kMxEnd + "\f";
  EXPECT_EQ(Dump(screen, Settings(0, 0)), expected);

  config::PrinterSettings noFeed = Settings(0, 0);
  // A value of 1 leaves out the form feed, so the stream is shorter by exactly its last byte.
  noFeed.ff = 1;
  EXPECT_EQ(Dump(screen, noFeed), expected.substr(0, expected.size() - 1));
}

TEST(DumpDriversTest, LandscapeTurnsTheLineCounts) {
  TestScreen screen(640, 350);
  Fill(screen, 5);
  config::PrinterSettings s = Settings(0, 0);
  s.dr = 1;
  std::string band = Bytes({0x1B, 0x4B, 0x5E, 0x01}) + std::string(350, '\xFF') + kCrLf;
  std::string expected = kMxStart;
  // Turned by a quarter, the 350 rows become columns (0x5E + 256 = 350) and the 640 columns become
  // 80 bands of eight, with no partly filled band.
  for (int i = 0; i < 80; ++i) expected += band;
  EXPECT_EQ(Dump(screen, s), expected + kMxEnd + "\f");
}

TEST(DumpDriversTest, DoubleAcrossAndHalfDown) {
  TestScreen screen(640, 350);
  for (int y = 0; y < 350; y += 2) {
    for (int x = 0; x < 640; ++x) screen.framebuffer.SetPixel(x, y, 1);
  }
  // Vm = 0.5 samples rows 0, 2, 4, ...: only the filled ones; 175 dot rows make 22 bands.
  const std::string bytes = Dump(screen, Settings(0, 0, 2.0, 0.5));
  const std::string header = Bytes({0x1B, 0x4B, 0x00, 0x05});
  std::string expected = kMxStart;
  // 21 bands use up 168 of the 175 dot rows. The last band has 7 left, so its lowest bit samples
  // row 350, below the screen, and the byte is 0xFE.
  for (int band = 0; band < 21; ++band) expected += header + std::string(1280, '\xFF') + kCrLf;
  expected += header + std::string(1280, '\xFE') + kCrLf + kMxEnd + "\f";
  EXPECT_EQ(bytes, expected);

  // The odd rows alone are never sampled.
  TestScreen odd(640, 350);
  for (int y = 1; y < 350; y += 2) {
    for (int x = 0; x < 640; ++x) odd.framebuffer.SetPixel(x, y, 1);
  }
  // Searches for a byte that is neither part of a command nor zero; a sampled odd row would fill
  // bands with 0xFF, which is not in the set. The length 10 is passed because the literal contains
  // a zero byte that would otherwise end it.
  EXPECT_EQ(Dump(odd, Settings(0, 0, 2.0, 0.5)).find_first_not_of(std::string("\x1b\x4b\x00\x05\r\n\x41\x08\x32\x0c\x1b", 10) + '\0'),
            std::string::npos);
}

TEST(DumpDriversTest, ReverseOnAnEmptyScreenPrintsEveryDot) {
  TestScreen screen(640, 350);
  config::PrinterSettings s = Settings(0, 0);
  const std::string plain = Dump(screen, s);
  s.rv = 1;
  const std::string reversed = Dump(screen, s);
  // Reverse may change only dot values, never lengths. The offsets below are applied to both
  // streams and depend on this.
  ASSERT_EQ(plain.size(), reversed.size());
  const size_t firstData = kMxStart.size() + 4;
  EXPECT_EQ(plain.substr(firstData, 640), std::string(640, '\0'));
  EXPECT_EQ(reversed.substr(firstData, 640), std::string(640, '\xFF'));
  // The rows below the screen are background too, so reverse prints them black.
  const size_t lastData = reversed.size() - kMxEnd.size() - 1 - kCrLf.size() - 640;
  // This band starts at row 344. If reverse were applied only to rows on the screen, the two
  // lowest bits would stay 0 and the bytes would be 0xFC.
  EXPECT_EQ(reversed.substr(lastData, 640), std::string(640, '\xFF'));
}

TEST(DumpDriversTest, ToshibaWritesTheColumnCountInFourDigits) {
  struct Case {
    double hm;
    std::string digits;
  };
  TestScreen screen(640, 24);
  for (const Case& c : {Case{1.0, "0640"}, Case{0.125, "0080"}, Case{2.0, "1280"}}) {
    const std::string bytes = Dump(screen, Settings(2, 0, c.hm));
    EXPECT_EQ(bytes.substr(0, 10), Bytes({0x1B, 0x4C, 0x30, 0x37, 0x1B, 0x3B}) + c.digits) << c.hm;
    EXPECT_EQ(bytes.substr(bytes.size() - 4), Bytes({0x1B, 0x1A, 0x49, 0x0C}));
    // A 24-row screen is a single band: start 4, header 6, four bytes a column, CR LF 2, end
    // string 3, form feed 1. For 640 columns that is 2576 bytes. stoul reads base 10, so the
    // leading zeros do no harm.
    EXPECT_EQ(bytes.size(), 4 + 6 + 4 * std::stoul(c.digits) + 2 + 3 + 1);
  }
  EXPECT_EQ(Dump(screen, Settings(2, 1)).substr(4, 2), Bytes({0x1B, 0x1D}));
}

TEST(DumpDriversTest, LaserJetRowHeaders) {
  TestScreen wide(640, 2);
  const std::string bytes = Dump(wide, Settings(3, 2));
  const std::string start = Bytes({0x1B, 0x2A, 0x74, 0x31, 0x35, 0x30, 0x52, 0x1B, 0x2A, 0x72, 0x30, 0x41});
  // The count in the row header is in bytes and written as digits: 640 dots / 8 = 80, sent as 0x38
  // 0x30.
  const std::string row = Bytes({0x1B, 0x2A, 0x62, 0x38, 0x30, 0x57}) + std::string(80, '\0');
  EXPECT_EQ(bytes, start + row + row + Bytes({0x1B, 0x2A, 0x72, 0x42, 0x0C}));

  // 646 dots: 81 bytes, the last one carrying dots 640 to 647; 646 and 647 are beyond the
  // screen and sampled like all others, as background.
  TestScreen odd(646, 1);
  for (int x = 640; x < 646; ++x) odd.framebuffer.SetPixel(x, 0, 3);
  config::PrinterSettings s = Settings(3, 0);
  s.ff = 1;
  const std::string oddBytes = Dump(odd, s);
  const std::string oddRow = oddBytes.substr(oddBytes.find("\x1b*b"));
  EXPECT_EQ(oddRow.substr(0, 6), "\x1b*b81W");
  // Header 6, data 81 and an end string of 4, as the form feed is switched off. The reversed check
  // below uses the same 4 bytes to find the last data byte at size - 5.
  ASSERT_EQ(oddRow.size(), 6 + 81 + 4);
  EXPECT_EQ(static_cast<uint8_t>(oddRow[6 + 80]), 0xFC);
  s.rv = 1;
  const std::string reversed = Dump(odd, s);
  EXPECT_EQ(static_cast<uint8_t>(reversed[reversed.size() - 5]), 0x03);

  TestScreen narrow(8, 1);
  // Eight dots make one byte, and a one-digit count is padded with a space.
  EXPECT_NE(Dump(narrow, Settings(3, 0)).find("\x1b*b 1W"), std::string::npos);
}

TEST(DumpDriversTest, InkJetStarts) {
  TestScreen screen(8, 1);
  // The screen is only 8 pixels wide, so the 640 and 1280 come from the mode and not from the
  // picture.
  EXPECT_EQ(Dump(screen, Settings(4, 0)).substr(0, 11), "\x1b*r640S\x1b*rA");
  EXPECT_EQ(Dump(screen, Settings(4, 1)).substr(0, 12), "\x1b*r1280S\x1b*rA");
  // The dialog stores mode 4 for the InkJet: its mode 0.
  EXPECT_EQ(Dump(screen, Settings(4, 4)), Dump(screen, Settings(4, 0)));
}

TEST(DumpDriversTest, OutOfRangeDriversAndModes) {
  TestScreen screen(16, 10);
  // One set pixel keeps the compared dumps from being all background.
  screen.framebuffer.SetPixel(3, 4, 2);
  EXPECT_EQ(Dump(screen, Settings(9, 0)), Dump(screen, Settings(0, 0)));
  EXPECT_EQ(Dump(screen, Settings(-1, 2)), Dump(screen, Settings(0, 2)));
  EXPECT_EQ(Dump(screen, Settings(5, 5)), Dump(screen, Settings(5, 0)));
  EXPECT_EQ(Dump(screen, Settings(5, -3)), Dump(screen, Settings(5, 0)));
  // Driver 1 has 24-pin modes 4 to 8 only. A lower mode such as 2 gives the same bytes as driver 5
  // in that mode, and a mode above 8 falls back to driver 5 in mode 0.
  EXPECT_EQ(Dump(screen, Settings(1, 2)), Dump(screen, Settings(5, 2)));
  EXPECT_EQ(Dump(screen, Settings(1, 9)), Dump(screen, Settings(5, 0)));
  EXPECT_EQ(Dump(screen, Settings(3, 7)), Dump(screen, Settings(3, 0)));
  EXPECT_EQ(Dump(screen, Settings(2, 2)), Dump(screen, Settings(2, 0)));
}

TEST(DumpDriversTest, StartStringsAndBandHeadersByDriverAndMode) {
  struct Case {
    int16_t drv, res;
    std::string start, header;
  };
  const Case cases[] = {
      {0, 1, kMxStart, Bytes({0x1B, 'L', 16, 0})},
      {5, 2, Bytes({0x1B, 0x41, 0x08}), Bytes({0x1B, 'Y', 16, 0})},
      {6, 3, Bytes({0x1B, 0x40, 0x1B, 0x41, 0x07}), Bytes({0x1B, 'Z', 16, 0})},
      {1, 4, Bytes({0x1B, 0x41, 0x08}), Bytes({0x1B, '*', 32, 16, 0})},
      {1, 5, Bytes({0x1B, 0x41, 0x08}), Bytes({0x1B, '*', 33, 16, 0})},
      {1, 6, Bytes({0x1B, 0x41, 0x08}), Bytes({0x1B, '*', 38, 16, 0})},
      {1, 7, Bytes({0x1B, 0x41, 0x08}), Bytes({0x1B, '*', 39, 16, 0})},
      {1, 8, Bytes({0x1B, 0x41, 0x08}), Bytes({0x1B, '*', 40, 16, 0})},
  };
  TestScreen screen(16, 8);
  for (const Case& c : cases) {
    const std::string bytes = Dump(screen, Settings(c.drv, c.res));
    EXPECT_EQ(bytes.substr(0, c.start.size() + c.header.size()), c.start + c.header) << c.drv << " " << c.res;
  }
  // The 24-pin Epson ends with a reset, the 8-pin FX and RX with line spacing 12.
  EXPECT_EQ(Dump(screen, Settings(1, 4)).substr(3 + 5 + 16 * 3), Bytes({0x0D, 0x0A, 0x1B, 0x40, 0x0C}));
  // Skips start 5, header 4 and 16 column bytes. The first CR LF closes the band, the second opens
  // the end string.
  EXPECT_EQ(Dump(screen, Settings(6, 0)).substr(5 + 4 + 16), Bytes({0x0D, 0x0A, 0x0D, 0x0A, 0x1B, 0x41, 0x0C, 0x0C}));
}

// ---- Fatal statuses ----------------------------------------------------------------------

struct DumpRun {
  // Includes bytes whose status was a failure: the recorder keeps each byte before the encoder can
  // react to its status.
  std::string bytes;
  DumpOutcome outcome;
};

// statusOf receives the zero-based index of a byte in the whole stream and returns the port status
// for it. The screen stays blank, so the data bytes are zero.
DumpRun DumpWith(const config::PrinterSettings& settings, std::function<PortStatus(size_t)> statusOf) {
  TestScreen screen(16, 16);  // two 8-pin bands of 16 columns
  ByteRecorder recorder(std::move(statusOf));
  const DumpOutcome outcome = EncodeScreen(screen.graphics, settings, recorder);
  return {recorder.bytes, outcome};
}

const std::string kMxHeader = Bytes({0x1B, 0x4B, 16, 0});

TEST(DumpDriversTest, AFailedStartEndsAnEightPinDumpAtOnce) {
  const DumpRun run = DumpWith(Settings(0, 0), [](size_t i) { return i == 4 ? PortStatus::Failed : PortStatus::Ready; });
  EXPECT_EQ(run.bytes, kMxStart);
  EXPECT_FALSE(run.outcome.completed);
  EXPECT_EQ(run.outcome.status, PortStatus::Failed);
}

TEST(DumpDriversTest, AFailedStartOfATwentyFourPinDumpStillFeedsThePage) {
  // Index 2 is the last byte of the three-byte start string, as index 3 is for the Toshiba below.
  // The bands and the end string are skipped, and only the form feed 0x0C follows.
  EXPECT_EQ(DumpWith(Settings(1, 4), [](size_t i) { return i == 2 ? PortStatus::Failed : PortStatus::Ready; }).bytes, Bytes({0x1B, 0x41, 0x08, 0x0C}));
  EXPECT_EQ(DumpWith(Settings(2, 0), [](size_t i) { return i == 3 ? PortStatus::TimedOut : PortStatus::Ready; }).bytes, Bytes({0x1B, 0x4C, 0x30, 0x37, 0x0C}));
}

TEST(DumpDriversTest, AFailingBandHeaderIsSentAgainABoundedNumberOfTimes) {
  // Fails twice (a time-out, then a failed write), then goes through.
  const DumpRun retried = DumpWith(Settings(0, 0), [](size_t i) {
    // The headers take bytes 5 to 8, 9 to 12 and 13 to 16, so indices 8 and 12 are the last bytes
    // of the first two attempts. The third passes and the band data follow it.
    if (i == 8) return PortStatus::TimedOut;
    if (i == 12) return PortStatus::Failed;
    return PortStatus::Ready;
  });
  EXPECT_EQ(retried.bytes.substr(0, 5 + 3 * 4 + 16), kMxStart + kMxHeader + kMxHeader + kMxHeader + std::string(16, '\0'));
  EXPECT_TRUE(retried.outcome.completed);

  // A header that never goes through stops the dump: no data, no end string, no form feed.
  const DumpRun refused = DumpWith(Settings(0, 0), [](size_t i) { return i >= 5 ? PortStatus::Failed : PortStatus::Ready; });
  std::string expected = kMxStart;
  // The limit counts the first attempt too, so the header appears exactly this many times.
  for (int i = 0; i < kBandHeaderAttempts; ++i) expected += kMxHeader;
  EXPECT_EQ(refused.bytes, expected);
  EXPECT_FALSE(refused.outcome.completed);
}

TEST(DumpDriversTest, ABandThatFailsAfterItsDataEndsTheDump) {
  // The last column byte of the first band fails.
  const size_t lastColumn = 5 + 4 + 15;
  const DumpRun run = DumpWith(Settings(0, 0), [=](size_t i) { return i == lastColumn ? PortStatus::Failed : PortStatus::Ready; });
  // The dump stops before the CR LF that would close the band, and neither the end string nor the
  // form feed is sent.
  EXPECT_EQ(run.bytes, kMxStart + kMxHeader + std::string(16, '\0'));
  EXPECT_FALSE(run.outcome.completed);
  // A failure earlier in the band does not count: only the status after the last byte is looked at.
  const DumpRun early = DumpWith(Settings(0, 0), [](size_t i) { return i == 10 ? PortStatus::Failed : PortStatus::Ready; });
  // Index 10 is the second column byte of the first band; the fourteen after it report Ready, so
  // the last status of the band is good.
  EXPECT_TRUE(early.outcome.completed);
}

TEST(DumpDriversTest, OtherStatusesNeverStopADump) {
  const std::string all = DumpWith(Settings(0, 0), [](size_t) { return PortStatus::Ready; }).bytes;
  for (PortStatus status : {PortStatus::NotOpen, PortStatus::Ready}) {
    const DumpRun run = DumpWith(Settings(0, 0), [=](size_t) { return status; });
    EXPECT_EQ(run.bytes, all) << static_cast<int>(status);
    EXPECT_TRUE(run.outcome.completed);
  }
  // The HP drivers never look at the status.
  const std::string hp = DumpWith(Settings(3, 0), [](size_t) { return PortStatus::Ready; }).bytes;
  EXPECT_EQ(DumpWith(Settings(3, 0), [](size_t) { return PortStatus::Failed; }).bytes, hp);
}

TEST(DumpDriversTest, TimeOutsAndFailuresEndAPrint) {
  for (PortStatus s : {PortStatus::TimedOut, PortStatus::Failed}) EXPECT_TRUE(platform::EndsPrint(s));
  for (PortStatus s : {PortStatus::Ready, PortStatus::NotOpen}) EXPECT_FALSE(platform::EndsPrint(s));
}

TEST(DumpDriversTest, MagnificationBounds) {
  for (double m : {0.5, 1.0, 50.0, 1e-3}) EXPECT_TRUE(MagnificationAllowed(m)) << m;
  // The upper bound 50 is itself allowed. NaN needs its own case because it compares false with
  // every limit, so a check that only rejects values at or below 0 or above 50 would let it
  // through.
  for (double m : {0.0, -1.5, 50.01, 1000.0, std::nan("")}) EXPECT_FALSE(MagnificationAllowed(m)) << m;
}

TEST(DumpDriversTest, ToshibaColumnBytesCarrySixDotsInTheLowBits) {
  // A full band is four bytes of 3Fh a column; the top dot of each group is bit 5, and
  // bits 6 and 7 stay 0 whatever the screen holds.
  TestScreen screen(4, 24);
  Fill(screen, 1);
  const std::string header = Bytes({0x1B, 0x3B, '0', '0', '0', '4'});
  const std::string start = Bytes({0x1B, 0x4C, 0x30, 0x37});
  const std::string end = Bytes({0x0D, 0x0A, 0x1B, 0x1A, 0x49, 0x0C});
  EXPECT_EQ(Dump(screen, Settings(2, 0)), start + header + std::string(16, '\x3F') + end);

  TestScreen tops(4, 24);
  for (int x = 0; x < 4; ++x) {
    // Rows 0, 6, 12 and 18 are the top dots of the four six-dot groups, so each column byte is
    // 0x20.
    for (int y : {0, 6, 12, 18}) tops.framebuffer.SetPixel(x, y, 1);
  }
  EXPECT_EQ(Dump(tops, Settings(2, 0)), start + header + std::string(16, '\x20') + end);

  TestScreen empty(4, 24);
  config::PrinterSettings reversed = Settings(2, 0);
  reversed.rv = 1;
  // Reverse flips only the six dot bits: blank bytes become 0x3F, not 0xFF.
  EXPECT_EQ(Dump(empty, reversed), start + header + std::string(16, '\x3F') + end);
}

}  // namespace
}  // namespace printer
