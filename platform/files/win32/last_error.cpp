// The reason of the last failed file call, in the errno terms both systems
// report file failures in.
#include "platform/files/files.h"
#include "platform/files/win32/win_error.h"

int LastFileError() { return LastErrno(); }
