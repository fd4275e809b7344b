/*
 * Turns the return addresses from glibc's backtrace() into one line of text, in two ways. The
 * normal path resolves and demangles names and allocates freely; the signal path formats raw
 * addresses by hand in a stack buffer and sends them with write(). Without glibc both functions
 * are stubs, so callers need no platform checks.
 */
#include "core/StackTrace.h"

#if defined(__GLIBC__)
#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>
#include <unistd.h>
#include <cstdlib>
#define QUORVEL_HAVE_BACKTRACE 1
#endif

namespace quorvel {

#if QUORVEL_HAVE_BACKTRACE
namespace {
QString symbolName(void* address)
{
    Dl_info info{};
    if (dladdr(address, &info) && info.dli_sname) {
        int status = 0;
        char* demangled = abi::__cxa_demangle(info.dli_sname, nullptr, nullptr, &status);
        QString name = QString::fromUtf8(status == 0 && demangled ? demangled : info.dli_sname);
        std::free(demangled);
        return name;
    }
    if (dladdr(address, &info) && info.dli_fname) {
        // dladdr finds only exported symbols, so other code is given as file and offset:
        // 0x7f0000001234 in a library loaded at 0x7f0000000000 ends in +0x1234.
        const auto offset = reinterpret_cast<quintptr>(address) - reinterpret_cast<quintptr>(info.dli_fbase);
        return QStringLiteral("%1+0x%2").arg(QString::fromUtf8(info.dli_fname)).arg(offset, 0, 16);
    }
    return QStringLiteral("0x%1").arg(reinterpret_cast<quintptr>(address), 0, 16);
}
}  // namespace

QString captureStackTrace(int skip)
{
    void* frames[64];
    const int count = backtrace(frames, 64);
    QString line;
    int index = 0;
    // Frame 0 is this function, so skip = 1 starts at its caller; the printed numbers start at 0
    // either way.
    for (int i = skip; i < count; ++i) {
        if (!line.isEmpty())
            line += QStringLiteral(" | ");
        line += QStringLiteral("#%1 %2").arg(index++).arg(symbolName(frames[i]));
    }
    return line.isEmpty() ? QStringLiteral("#0 <no frames>") : line;
}

void writeStackTraceLineToFd(int fd)
{
    void* frames[64];
    const int count = backtrace(frames, 64);
    char buf[32];
    for (int i = 1; i < count; ++i) {
        // "#N 0xADDR " without printf, which is not safe in a signal handler.
        int pos = 0;
        buf[pos++] = '#';
        char digits[8];
        int d = 0;
        int n = i - 1;
        do {
            // Digits come out lowest first and are copied back in reverse: 12 is stored as 2, 1.
            // With 64 frames at most, one piece takes up to 25 of the 32 bytes of buf.
            digits[d++] = char('0' + n % 10);
            n /= 10;
        } while (n && d < 8);
        while (d)
            buf[pos++] = digits[--d];
        buf[pos++] = ' ';
        buf[pos++] = '0';
        buf[pos++] = 'x';
        auto value = reinterpret_cast<unsigned long long>(frames[i]);
        char hex[17];
        int h = 0;
        do {
            hex[h++] = "0123456789abcdef"[value & 15];
            value >>= 4;
        } while (value && h < 16);
        while (h)
            buf[pos++] = hex[--h];
        if (i + 1 < count) {
            buf[pos++] = ' ';
            buf[pos++] = '|';
            buf[pos++] = ' ';
        }
        (void)!::write(fd, buf, size_t(pos));
    }
    (void)!::write(fd, "\n", 1);
}
#else
QString captureStackTrace(int) { return QStringLiteral("#0 <stack trace unavailable on this platform>"); }
void writeStackTraceLineToFd(int) {}
#endif

}  // namespace quorvel
