#include "platform/text/headless_backend.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/text/console.h"

namespace platform {
namespace {

// Without a keyboard, time-outs pass at once and a wait for a key is a fault, never a hang.
TEST(HeadlessBackendTest, DelaysPassAndAKeyWaitThrows) {
  HeadlessBackend backend;
  Console console(backend);
  console.WriteLine("text still lands on the screen");
  console.Delay(60000);
  EXPECT_FALSE(console.KeyPressed());
  EXPECT_EQ(console.Screen().RowText(1).substr(0, 30), "text still lands on the screen");
  EXPECT_THROW(console.ReadKey(), std::logic_error);
  EXPECT_THROW(console.WaitForKey(), std::logic_error);
}

}  // namespace
}  // namespace platform
