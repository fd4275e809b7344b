// Child program for the crash-safety test: writes ever-growing versions of one container as fast
// as it can until it is killed. Each version holds a counter and a payload derived from it, so a
// reader can tell a whole version from a torn one.
#include "repository/locale/JsonContainer.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return 2;
    quorvel::JsonContainer container(QString::fromLocal8Bit(argv[1]), QStringLiteral("settings"));
    long long counter = 0;
    if (auto stored = container.read("state"))
        counter = stored->at("counter").get<long long>();
    for (;;) {
        ++counter;
        quorvel::ordered_json state = {{"counter", counter},
                                       {"payload", std::string(size_t(20000 + counter % 5000), char('a' + counter % 26))}};
        auto done = container.write("state", std::move(state));
        done.waitForFinished();
        std::printf("%lld\n", counter);
        std::fflush(stdout);
    }
}
