#pragma once
// What the Save and FileInput dialogs share: the longest name they take, and the one error
// line they end with.

#include <string>
#include <string_view>

#include "platform/cp437.h"
#include "platform/text/console.h"

namespace dialogs {

inline constexpr int kMaxFileNameLength = 255;

// The file system's own words, which name paths in UTF-8.
inline std::string SystemReason(const std::string& utf8) { return platform::Utf8ToCp437(utf8); }

// A beep and "ERROR: " + message on the row; the name the message quotes gives way when the
// line is too long.
void ReportFileError(platform::Console& console, std::string_view message, std::string_view name = {});

}  // namespace dialogs
