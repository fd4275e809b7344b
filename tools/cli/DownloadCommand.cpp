#include "CliSession.h"

#include "logic/services/Transfer.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QNetworkAccessManager>

#include <iostream>

namespace quorvel::cli {

// download URL OUT: one transfer through the engines' own core; run again on a partial OUT, it
// resumes by byte range.
int runDownload(const QStringList& arguments)
{
    if (arguments.size() != 2) {
        std::cerr << "usage: quorvel-cli download URL OUT\n";
        return 2;
    }
    QNetworkAccessManager network;
    network.setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    TransferOptions options;
    options.url = QUrl(arguments[0]);
    options.filePath = QFileInfo(arguments[1]).absoluteFilePath();
    auto token = std::make_shared<CancelToken>();
    Transfer transfer(network, options, token);
    QObject::connect(&transfer, &Transfer::progress, [](double fraction, qint64 downloaded, qint64 total) {
        std::cout << "progress " << int(fraction * 100) << "% " << downloaded << "/" << total << std::endl;
    });
    QObject::connect(&transfer, &Transfer::segmentProgress, [](int index, int count) {
        std::cout << "segment " << index + 1 << "/" << count << std::endl;
    });
    QObject::connect(&transfer, &Transfer::logLine, [](const QString& line) { std::cerr << line.toStdString() << '\n'; });
    QElapsedTimer clock;
    clock.start();
    const TransferResult result = QCoro::waitFor(transfer.run());
    const qint64 elapsedMs = clock.elapsed();
    if (result.outcome != TransferResult::Outcome::Completed) {
        std::cout << "error: " << result.error.toStdString() << '\n';
        return 1;
    }
    // The transfer's own time, from the request to the last byte on disk (without the program's start).
    std::cout << "completed " << QFileInfo(options.filePath).size() << " in " << elapsedMs << " ms\n";
    return 0;
}

}  // namespace quorvel::cli
