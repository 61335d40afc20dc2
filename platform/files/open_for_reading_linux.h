// Opening a file named by a package's contents for reading, on Linux.
#pragma once

// Opens `path` read-only, never waiting on a pipe and never taking a
// terminal as the controlling one. A symbolic link as the path's last part
// is looked at before it is followed: one that leads to anything but a
// regular file is refused unopened, EISDIR for a folder and EINVAL for
// anything else. Opening a device can act on it (a serial line raises its
// control lines, a watchdog starts counting down), and a link in an add-on's
// folder must never make the program do that. The open descriptor, or -1
// with errno set.
int OpenForReading(const char* path);
