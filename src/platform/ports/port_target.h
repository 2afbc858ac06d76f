#pragma once
// Where one printer port's bytes go. By default the system's device, or a spool file in the
// current directory when the device does not open; QUORVEL_LPT1, QUORVEL_LPT2, QUORVEL_COM1
// and QUORVEL_COM2 name a device or file of the user's instead ("/dev/usb/lp0",
// "~/prints/plot.prn"), or with a leading "|" a command each print job is piped into
// ("|lp -d QUEUE -o raw").

#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

struct PortTarget {
  enum class Kind {
    Standard,  // the system device, else the spool file; the spool name is never followed
    Path,      // the user's device or file, used as given (links followed)
    Command,   // each job piped into sh -c command
  };
  Kind kind = Kind::Standard;
  std::filesystem::path path;  // Standard: the system device; Path: the user's path
  std::string spool;           // Standard: the spool file, a DOS name
  std::string command;         // Command
};

// LPT1 and LPT2 (port 1 or 2): /dev/lp0 or /dev/lp1, else LPT1.PRN or LPT2.PRN.
PortTarget StandardParallelTarget(int port);
// COM1 and COM2 (port 1 or 2): /dev/ttyS0 or /dev/ttyS1, else COM1.PRN or COM2.PRN.
PortTarget StandardSerialTarget(int port);
// What a setting such as QUORVEL_LPT1 makes of the port: standard for none or an empty one.
PortTarget TargetFromSetting(const char* setting, PortTarget standard);
// The port ("LPT1", "COM2") as the environment sets it.
PortTarget TargetFromEnvironment(std::string_view portName, PortTarget standard);

}  // namespace platform
