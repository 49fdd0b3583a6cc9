// Giving up in time, without leaving half a file behind: a wall-clock
// watchdog that ends the process, and files written under a scratch name
// and renamed into place only when whole.
#pragma once

#include <functional>
#include <string>

namespace krovane {

// Ends the process with status 1 once `seconds` (> 0) of wall-clock time have
// passed, after writing "krovane: " and `message` and a newline to standard
// error and removing the scratch file of a ReplaceFile in progress. The
// message is copied (up to 200 bytes). One watchdog per process: arming
// again restarts it. Also makes SIGTERM, SIGINT and SIGHUP remove that
// scratch file before the process ends by them.
void ArmWatchdog(unsigned seconds, const std::string& message);
// Stops the watchdog; nothing happens when none runs.
void DisarmWatchdog();

// Writes path whole or not at all: creates a scratch file beside it (same
// directory, name path + ".XXXXXX", mode 0600), has write() fill it by
// name, and renames it over path when write() returned an empty string.
// Otherwise, or when the rename fails, removes the scratch file and leaves
// path as it was. Returns an empty string on success, else why not (write's
// own reason included). A path that names a symbolic link replaces the link
// itself, not its target.
std::string ReplaceFile(const std::string& path,
                        const std::function<std::string(const std::string& scratch)>& write);

}  // namespace krovane
