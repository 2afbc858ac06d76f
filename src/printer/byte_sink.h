#pragma once
// Where printer bytes go: anything that takes one byte and answers what became of it (the
// port in the program, a recorder in tests).

#include <cstdint>
#include <string_view>

#include "platform/ports/port_status.h"

namespace printer {

using platform::PortStatus;

class ByteSink {
 public:
  virtual ~ByteSink() = default;
  virtual PortStatus Send(uint8_t byte) = 0;
};

// Every character in order; a failing one does not stop the rest. The status of the last
// character, Ready for an empty text.
inline PortStatus SendString(ByteSink& sink, std::string_view text) {
  PortStatus status = PortStatus::Ready;
  for (char c : text) status = sink.Send(static_cast<uint8_t>(c));
  return status;
}

}  // namespace printer
