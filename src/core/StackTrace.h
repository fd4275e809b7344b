#pragma once

#include <QString>

namespace quorvel {

// The calling thread's stack as one line of frames ("#0 f() | #1 g() | ..."), skipping the
// innermost `skip` frames. Platforms without a backtrace facility get a short placeholder.
QString captureStackTrace(int skip = 1);

// Writes the current stack as one line to a file descriptor using only calls that are fit for a
// signal handler (raw addresses, no allocation).
void writeStackTraceLineToFd(int fd);

}  // namespace quorvel
