#include "platform/text/headless_backend.h"

#include <stdexcept>

namespace platform {

InputState HeadlessBackend::WaitForInput(int timeoutMs) {
  if (timeoutMs >= 0) return InputState::TimedOut;
  throw std::logic_error("a key was asked for without a keyboard");
}

uint16_t HeadlessBackend::TakeKey() { throw std::logic_error("a key was taken without a keyboard"); }

}  // namespace platform
