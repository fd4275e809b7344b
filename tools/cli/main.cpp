// quorvel-cli: diagnostics over the same code the program runs.
#include "CliSession.h"
#include "ParseCommand.h"

#include "repository/api/BaseApi.h"

#include "core/ErrorZone.h"
#include "repository/locale/DataDirectory.h"

#include <QCoreApplication>

#include <memory>
#include <string>

#include <iostream>
#include <iterator>

namespace {

// Goes to standard error, so that standard output carries only results. Nothing ties this text to
// the chain of comparisons in main: a new command or option has to be added in both places.
void usage()
{
    std::cerr << "usage: quorvel-cli [--data-dir DIR] COMMAND ...\n"
                 "commands:\n"
                 "  parse KIND [--server-url URL] [--server-id ID]   parse JSON from standard input\n"
                 "  cache-name KEY                                   the response-cache file name of a key\n"
                 "  lookup NUMBER                                    the server-directory record of a number\n"
                 "  sign-in NUMBER USER [PASSWORD] [--host KEY]      sign in as the sign-in screens do (the password\n"
                 "                                                   from standard input when not given)\n"
                 "  sign-in --address URL --user USER [--password P] sign in to a panel by its address\n"
                 "  catalogue [--refresh]                            load the catalogue of the stored profile\n"
                 "  decode KIND FILE [--repeat N]                    decode a saved answer, print the median time\n"
                 "  download URL OUT                                 download a file (resumes a partial OUT)\n"
                 "  cast discover [--seconds N]                      list the DLNA renderers found, one JSON line each\n"
                 "  cast play URL --renderer NAME|UDN [--seconds N]  cast a stream, print its state and position, then stop it\n"
                 "  stream-url live|movie|episode ID [--ext EXT]     the address the program would play, or why not\n"
                 "  playlist URL|FILE [--entries] [--archive START MINUTES]\n"
                 "                                                   read an M3U playlist: counts per kind and group, problems;\n"
                 "                                                   one JSON line per entry, with its archive address\n"
                 "  guide FILE|URL [--playlist FILE|URL] [--channel ID] [--days-back N] [--language L]\n"
                 "                                                   import an XMLTV guide (plain or gzip) into a store of its\n"
                 "                                                   own: counts; with --channel, that guide channel's programmes\n"
                 "  record URL --seconds N --out FILE                record a live stream (MPEG-TS or HLS) into a file; gaps as\n"
                 "                                                   they happen, then what was recorded, as JSON lines\n"
                 "  backup export FILE [--with-password] | backup import FILE [--replace] [--with-password]\n"
                 "                                                   the signed-in profile's library and preferences to one\n"
                 "                                                   file, or back from it (merged, or replacing); with\n"
                 "                                                   --with-password the account too, sealed with a passphrase\n"
                 "                                                   read from standard input\n"
                 "  backends                                         the media engines, the default first\n"
                 "  play URL [--backend ID] [--live] [--start S] [--seconds N] [--audio ID] [--subtitle ID]\n"
                 "                                                   play headless, one JSON event a line\n"
                 "global options: --data-dir DIR, --directory URL\n";
}

}  // namespace

// `play` decodes pictures and may use the toolkit's own engine: it runs a GUI application,
// without a display when none is needed.
bool wantsGui(int argc, char** argv)
{
    // Reads the raw argv because the answer is needed before an application object exists to parse
    // anything. The word counts at any position after the program name, since global options may
    // stand in front of the command; `cast play` therefore gets the GUI application as well.
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]) == "play")
            return true;
    return false;
}

// Chooses the kind of application, applies the global options, then passes the remaining arguments
// to one command. The exit code is that command's own result, 2 when the command line itself is
// wrong, or 1 when a command throws a standard exception.
int main(int argc, char** argv)
{
    const bool gui = wantsGui(argc, argv);
    // Qt reads this variable while the GUI application is being constructed, so it has to be set
    // before that. A value already in the environment wins, which lets a user choose a real
    // display.
    if (gui && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Held through the base class so that both kinds share the code below. It lives until main
    // returns, as the commands need it for their event loops.
    std::unique_ptr<QCoreApplication> application;
    if (gui)
        application = std::make_unique<quorvel::GuardedGuiApplication>(argc, argv);
    else
        application = std::make_unique<quorvel::GuardedCoreApplication>(argc, argv);
    // The first entry is the program name. It must go, or the loop below would stop at it and it
    // would be taken for the command.
    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();

    // Global options come before the command.
    while (!arguments.isEmpty() && arguments.first().startsWith(QLatin1String("--"))) {
        // The option is removed before the test for a value, so isEmpty asks whether anything
        // follows it. A trailing `--data-dir` without a directory thus ends in the unknown option
        // branch. Options after the command are not touched here; they stay in the list for the
        // command to read.
        const QString option = arguments.takeFirst();
        if (option == QLatin1String("--data-dir") && !arguments.isEmpty()) {
            quorvel::DataDirectory::set(arguments.takeFirst());
        } else if (option == QLatin1String("--directory") && !arguments.isEmpty()) {
            quorvel::BaseApi::setDirectoryBase(arguments.takeFirst());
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
        // Reads standard input to its end before parsing starts, so at a terminal this waits for
        // end of input. The doubled parentheses keep the line from being read as a function
        // declaration. The output streams are passed in as well, unlike for the other commands.
        const std::string input((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());
        return quorvel::cli::runParse(arguments, input, std::cout, std::cerr);
    }
    // One handler serves all the commands below, so they can let a std::exception escape and still
    // end with a message and exit code 1. The application object is outside the block and is still
    // alive when the handler runs.
    try {
        if (command == QLatin1String("cache-name"))
            return quorvel::cli::runCacheName(arguments);
        if (command == QLatin1String("lookup"))
            return quorvel::cli::runLookup(arguments);
        if (command == QLatin1String("sign-in"))
            return quorvel::cli::runSignIn(arguments);
        if (command == QLatin1String("catalogue"))
            return quorvel::cli::runCatalogue(arguments);
        if (command == QLatin1String("decode"))
            return quorvel::cli::runDecode(arguments);
        if (command == QLatin1String("download"))
            return quorvel::cli::runDownload(arguments);
        if (command == QLatin1String("backends"))
            return quorvel::cli::runBackends(arguments);
        if (command == QLatin1String("play"))
            return quorvel::cli::runPlay(arguments);
        if (command == QLatin1String("cast"))
            return quorvel::cli::runCast(arguments);
        if (command == QLatin1String("stream-url"))
            return quorvel::cli::runStreamUrl(arguments);
        if (command == QLatin1String("playlist"))
            return quorvel::cli::runPlaylist(arguments);
        if (command == QLatin1String("guide"))
            return quorvel::cli::runGuide(arguments);
        if (command == QLatin1String("record"))
            return quorvel::cli::runRecord(arguments);
        if (command == QLatin1String("backup"))
            return quorvel::cli::runBackup(arguments);
    } catch (const std::exception& e) {
        std::cerr << "error: " << e.what() << '\n';
        return 1;
    }
    // Reached only when no name matched, since each branch above returns.
    std::cerr << "error: unknown command " << command.toStdString() << '\n';
    usage();
    return 2;
}
