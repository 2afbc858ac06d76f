#include "platform/ports/port_target.h"

#include <cstdlib>

namespace platform {

PortTarget StandardParallelTarget(int port) {
  return PortTarget{PortTarget::Kind::Standard, "/dev/lp" + std::to_string(port - 1),
                    "LPT" + std::to_string(port) + ".PRN", {}};
}

PortTarget StandardSerialTarget(int port) {
  return PortTarget{PortTarget::Kind::Standard, "/dev/ttyS" + std::to_string(port - 1),
                    "COM" + std::to_string(port) + ".PRN", {}};
}

PortTarget TargetFromSetting(const char* setting, PortTarget standard) {
  const std::string_view value = setting == nullptr ? std::string_view() : std::string_view(setting);
  if (value.empty()) return standard;
  if (value.front() == '|') return PortTarget{PortTarget::Kind::Command, {}, {}, std::string(value.substr(1))};
  return PortTarget{PortTarget::Kind::Path, std::string(value), {}, {}};
}

PortTarget TargetFromEnvironment(std::string_view portName, PortTarget standard) {
  const std::string name = "QUORVEL_" + std::string(portName);
  return TargetFromSetting(std::getenv(name.c_str()), std::move(standard));
}

}  // namespace platform
