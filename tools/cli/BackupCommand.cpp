#include "CliSession.h"

#include "logic/library/LibraryBackup.h"

#include <iostream>

namespace quorvel::cli {

// backup export FILE | backup import FILE [--replace]: the signed-in profile's library and
// preferences to one file, or back from it (merged, or replacing what the profile has). A file
// that is refused changes nothing; the reason is printed and the exit code is 1.
int runBackup(const QStringList& arguments)
{
    QStringList rest = arguments;
    const bool replace = rest.removeAll(QStringLiteral("--replace")) > 0;
    if (rest.size() != 2 || (rest[0] != QLatin1String("export") && rest[0] != QLatin1String("import")) || (replace && rest[0] == QLatin1String("export"))) {
        std::cerr << "usage: quorvel-cli backup export FILE | backup import FILE [--replace]\n";
        return 2;
    }
    openStorage();
    QString why;
    if (rest[0] == QLatin1String("export")) {
        if (!LibraryBackup::exportTo(rest[1], &why)) {
            std::cerr << "error: " << why.toStdString() << '\n';
            return 1;
        }
        std::cout << "exported " << rest[1].toStdString() << '\n';
        return 0;
    }
    const LibraryBackup::Mode mode = replace ? LibraryBackup::Mode::Replace : LibraryBackup::Mode::Merge;
    if (!LibraryBackup::importFrom(rest[1], mode, &why)) {
        std::cerr << "error: " << why.toStdString() << '\n';
        return 1;
    }
    std::cout << (replace ? "replaced from " : "merged from ") << rest[1].toStdString() << '\n';
    return 0;
}

}  // namespace quorvel::cli
