// quorvel-cli: diagnostics over the same code the program runs.
#include "ParseCommand.h"

#include "main/ErrorZone.h"
#include "repository/locale/DataDirectory.h"

#include <QCoreApplication>

#include <iostream>
#include <iterator>

namespace {

void usage()
{
    std::cerr << "usage: quorvel-cli [--data-dir DIR] COMMAND ...\n"
                 "commands:\n"
                 "  parse KIND [--server-url URL] [--server-id ID]   parse JSON from standard input\n";
}

}  // namespace

int main(int argc, char** argv)
{
    quorvel::GuardedCoreApplication app(argc, argv);
    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();

    // Global options come before the command.
    while (!arguments.isEmpty() && arguments.first().startsWith(QLatin1String("--"))) {
        const QString option = arguments.takeFirst();
        if (option == QLatin1String("--data-dir") && !arguments.isEmpty()) {
            quorvel::DataDirectory::set(arguments.takeFirst());
        } else {
            std::cerr << "error: unknown option " << option.toStdString() << '\n';
            usage();
            return 2;
        }
    }
    if (arguments.isEmpty()) {
        usage();
        return 2;
    }
    const QString command = arguments.takeFirst();
    if (command == QLatin1String("parse")) {
        const std::string input((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());
        return quorvel::cli::runParse(arguments, input, std::cout, std::cerr);
    }
    std::cerr << "error: unknown command " << command.toStdString() << '\n';
    usage();
    return 2;
}
