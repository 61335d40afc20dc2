// Windows reads each file with its own calls: nothing is read ahead.
#include "platform/files/read_ahead.h"

void ReadFilesAhead(const char* const*, std::size_t, const char* const*) {}

ReadAheadOutcome TakeFileReadAhead(const char*, std::string*) { return ReadAheadOutcome::kNone; }

ReadAheadOutcome ReadFileAtOnce(const char*, std::string*) { return ReadAheadOutcome::kNone; }

void ForgetFilesReadAhead() {}
