#pragma once
// A run without a terminal ended from outside (SIGINT, SIGTERM, SIGHUP): the temporary file of
// the save under way is removed, "quorvel: interrupted by signal NAME" goes to standard error,
// and the process exits with 128 + the signal's number, as a shell reports such an end.

namespace platform {

// Installs the handlers; the terminal session has its own and never calls this.
void EndRunOnInterrupt();

// While a save writes its temporary file: the name a signal's end removes. Saves call these
// whether or not the handlers are installed.
void RemoveOnInterrupt(const char* path);
void KeepOnInterrupt();

}  // namespace platform
