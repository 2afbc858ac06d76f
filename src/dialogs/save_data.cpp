#include "dialogs/save_data.h"

#include <cctype>
#include <filesystem>
#include <string>

#include "console/prompted_input.h"
#include "dialogs/file_error.h"
#include "platform/files/file_system.h"
#include "platform/text/key_codes.h"

namespace dialogs {

namespace {

// O or A after the overwrite question, or 0 when Enter or Esc cancels.
char AskOverwriteOrAppend(platform::Console& console) {
  for (;;) {
    const uint8_t key = console.ReadKey();
    if (key == platform::keys::kEnterChar || key == platform::keys::kEscChar) return 0;
    const char upper = static_cast<char>(std::toupper(key));
    if (upper == 'O' || upper == 'A') {
      console.WriteLine(std::string(1, upper));
      return upper;
    }
    console.Alert();
  }
}

}  // namespace

void SaveDataFile(platform::Console& console, const data::DataSet& data, const data::FitLines* fit) {
  console.ClearScreen();
  console.Write("Enter filename (d:xxxxxxxx.xxx) ");
  std::string name = console.ReadLine(kMaxFileNameLength);
  if (name.empty()) return;
  name = data::CompleteDataFileName(std::move(name));
  if (name.find_first_of("*?") != std::string::npos) {
    // Such a file could never be found again by FileInput.
    console.WriteLine();
    ReportFileError(console, "cannot create " + name + ": a file name may not contain * or ?", name);
    return;
  }
  const std::filesystem::path path = platform::ResolveDosPath(name);

  const std::string bytes = data::FormatDataFile(data, fit);
  std::string error;
  bool append = false;
  if (platform::FileExists(name)) {
    console.Alert();
    console.WriteGlyphs(data::OverwriteQuestion(name));
    const char answer = AskOverwriteOrAppend(console);
    if (answer == 0) return;
    append = answer == 'A';
  }
  // An append goes through a temporary file too: the old content and the new block are
  // written together, so a failed write loses neither.
  const bool written = append ? platform::AppendFileContents(path, bytes, error)
                              : platform::ReplaceFileContents(path, bytes, error);
  if (!written) {
    console.WriteLine();
    // The system's words name the path; it gives way, so that the reason stays on the row.
    ReportFileError(console, SystemReason(error), SystemReason(path.string()));
    return;
  }
  console.WriteLine();
  console::WriteShownLine(console, data::SavedMessage(name));
}

}  // namespace dialogs
