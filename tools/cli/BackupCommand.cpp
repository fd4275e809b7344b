#include "CliSession.h"

#include "logic/library/LibraryBackup.h"

#include <unistd.h>

#include <iostream>

namespace quorvel::cli {

namespace {

int fail(const QString& why)
{
    std::cerr << "error: " << why.toStdString() << '\n';
    return 1;
}

// The passphrase from standard input; at a terminal asked twice when it seals.
std::optional<QString> readPassphrase(bool sealing)
{
    const std::optional<QString> passphrase = readSecret("Passphrase");
    if (!passphrase || !sealing || isatty(STDIN_FILENO) != 1)
        return passphrase;
    const std::optional<QString> again = readSecret("The passphrase again");
    if (again != passphrase) {
        std::cerr << "error: the two passphrases differ\n";
        return std::nullopt;
    }
    return passphrase;
}

}  // namespace

// backup export FILE [--with-password] | backup import FILE [--replace] [--with-password]: the
// signed-in profile's library and preferences to one file, or back from it (merged, or replacing
// what the profile has). With --with-password, the account is sealed into the file with a
// passphrase read from standard input, or opened from it and restored (signed in when nobody
// is). A file that is refused changes nothing; the reason is printed and the exit code is 1.
int runBackup(const QStringList& arguments)
{
    QStringList rest = arguments;
    const bool replace = rest.removeAll(QStringLiteral("--replace")) > 0;
    const bool withPassword = rest.removeAll(QStringLiteral("--with-password")) > 0;
    if (rest.size() != 2 || (rest[0] != QLatin1String("export") && rest[0] != QLatin1String("import")) ||
        (replace && rest[0] == QLatin1String("export"))) {
        std::cerr << "usage: quorvel-cli backup export FILE [--with-password] | backup import FILE [--replace] [--with-password]\n";
        return 2;
    }
    const bool exporting = rest[0] == QLatin1String("export");
    QString passphrase;
    if (withPassword) {
        const std::optional<QString> typed = readPassphrase(exporting);
        if (!typed || typed->isEmpty())
            return fail(QStringLiteral("no passphrase was given"));
        passphrase = *typed;
    }
    openStorage();
    QString why;
    if (exporting) {
        if (!LibraryBackup::exportTo(rest[1], &why, passphrase))
            return fail(why);
        std::cout << (withPassword ? "exported with the sealed account " : "exported ") << rest[1].toStdString() << '\n';
        return 0;
    }
    const LibraryBackup::Mode mode = replace ? LibraryBackup::Mode::Replace : LibraryBackup::Mode::Merge;
    if (!LibraryBackup::importFrom(rest[1], mode, &why, passphrase))
        return fail(why);
    std::cout << (withPassword ? "account restored; " : "") << (replace ? "replaced from " : "merged from ") << rest[1].toStdString() << '\n';
    return 0;
}

}  // namespace quorvel::cli
