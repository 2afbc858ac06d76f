#pragma once
// Where printer bytes go: anything that takes one byte and answers with its status word
// (the port in the program, a recorder in tests).

#include <cstdint>
#include <string_view>

namespace printer {

class ByteSink {
 public:
  virtual ~ByteSink() = default;
  virtual uint16_t Send(uint8_t byte) = 0;
};

// Every character in order; a failing one does not stop the rest. The status of the last
// character, 0 for an empty text.
inline uint16_t SendString(ByteSink& sink, std::string_view text) {
  uint16_t status = 0;
  for (char c : text) status = sink.Send(static_cast<uint8_t>(c));
  return status;
}

}  // namespace printer
