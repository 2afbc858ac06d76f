#pragma once
// The configuration file as the defaults write it, and a way to change one of its values.

#include <string>

#include <gtest/gtest.h>

namespace scenario {

inline const std::string kDefaultConfigurationFile =
    ";This is the Quorvel Configuration File\r\n"
    ";\r\n"
    ";When editing this file make sure there are no blanks between\r\n"
    ";the = marker and PlotName,XaxisName, or YaxisName\r\n"
    ";\r\n"
    "Marker         :=2\r\n"
    "ColorTitle     :=14\r\n"
    "ColorAxis      :=15\r\n"
    "ColorPoint     :=4\r\n"
    "ColorGrid      :=1\r\n"
    "GridLineType   :=1\r\n"
    "ColorAverage1  :=2\r\n"
    "ColorAverage2  :=3\r\n"
    "ColorBackground:=0\r\n"
    "ColorBorder    :=1\r\n"
    "ColorBand      :=5\r\n"
    "ColorFit       :=3\r\n"
    "BandStyle1     :=1\r\n"
    "BandStyle2     :=3\r\n"
    "Xatype         :=0\r\n"
    "Yatype         :=0\r\n"
    "PlotName       :=\r\n"
    "XaxisName      :=Independent Variable X\r\n"
    "YaxisName      :=Dependent Variable F(X)\r\n"
    "drv :=6\r\n"
    "prt :=0\r\n"
    "res :=1\r\n"
    "xm  :=1.0000\r\n"
    "ym  :=1.0000\r\n"
    "rv  :=0\r\n"
    "dr  :=0\r\n"
    "ff  :=0\r\n"
    "port num  :=1\r\n"
    "baud rate :=9600\r\n"
    "parity    :=N\r\n"
    "stop bits :=1\r\n"
    "word lngth:=8\r\n";

// text with its first from replaced by to; a from not in text fails the test.
inline std::string ReplaceOnce(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

}  // namespace scenario
