#include "logic/guide/GuideImport.h"

#include "repository/api/HttpClient.h"

#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>
#include <QUrl>

namespace quorvel::guide {

namespace {

// Also how often a file import can notice a cancel, as feed() looks at the flag once per chunk.
constexpr qint64 kFileChunk = 1024 * 1024;

// "//host/share" or "\\\\host\\share": a path on another machine.
bool isRemotePath(const QString& path)
{
    return path.startsWith(QLatin1String("//")) || path.startsWith(QLatin1String("\\\\")) || path.startsWith(QLatin1String("/\\")) ||
           path.startsWith(QLatin1String("\\/"));
}

// A source's name for messages: an address without its query (which may hold a password).
QString sourceName(const QString& source)
{
    const QUrl url(source);
    if (url.scheme().startsWith(QLatin1String("http")))
        return url.adjusted(QUrl::RemoveQuery | QUrl::RemoveUserInfo | QUrl::RemoveFragment).toString();
    return source;
}

// Bytes read so far, handed to whoever follows the import.
struct Progress {
    std::function<void(qint64)> tell;
    qint64 bytes = 0;
    void add(qint64 n)
    {
        // One Progress serves all sources, so the count runs on from one source to the next.
        bytes += n;
        if (tell)
            tell(bytes);
    }
};

QCoro::Task<bool> readAddress(GuideImporter& importer, QUrl url, GuideSourceLimits limits, Progress& progress,
                              std::shared_ptr<std::atomic<bool>> cancelled)
{
    HttpRequest request = HttpRequest::get(std::move(url), true);
    request.limits.maxBodyBytes = limits.maxBodyBytes;
    request.limits.silenceMs = limits.silenceMs;
    request.limits.totalMs = limits.totalMs;
    request.limits.lowSpeedWindowMs = limits.silenceMs;
    // An empty answer lets the transfer go on; once feed() refuses, the importer's error is handed
    // back instead. The references hold because importGuides() stays suspended, with both objects
    // in its frame, until the request is over.
    request.sink = [&importer, &progress](QByteArrayView chunk) {
        progress.add(chunk.size());
        return importer.feed(chunk) ? QString() : importer.report().error;
    };
    // A cancel (from any thread) ends the request at once, even while no byte arrives: the
    // request goes with its owner.
    QPointer<QObject> owner = cancelled ? new QObject : nullptr;
    request.owner = owner;
    QTimer watch;
    watch.setInterval(100);
    if (owner) {
        // The owner is also the connection's context, so the timer stops calling this once the
        // owner is gone. The QPointer then reads null, which the check after the request relies
        // on.
        QObject::connect(&watch, &QTimer::timeout, owner, [owner, cancelled] {
            if (*cancelled && owner)
                owner->deleteLater();
        });
        watch.start();
    }
    const HttpResponse response = co_await HttpClient::instance().send(std::move(request));
    watch.stop();
    // After the finished request's own objects, which are already on their way out: the owner's
    // end then cancels nothing.
    if (owner)
        owner->deleteLater();
    if (!response.ok()) {
        // An error the importer already has, such as a malformed guide or a cancel, explains more
        // than the broken transfer it caused, so it is kept.
        if (importer.report().error.isEmpty())
            importer.abandon(QStringLiteral("the guide could not be fetched: ") + response.error);
        co_return false;
    }
    co_return importer.endSource();
}

bool readFile(GuideImporter& importer, const QString& path, const GuideSourceLimits& limits, Progress& progress)
{
    // A regular file on this machine only: a FIFO or a device would block the import for good, and
    // a "//host/..." path is another machine's share (Windows would offer it the user's login).
    if (isRemotePath(path) || (QFileInfo::exists(path) && !QFileInfo(path).isFile())) {
        importer.abandon(QStringLiteral("the guide file is not a regular file: ") + path);
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        importer.abandon(QStringLiteral("the guide file cannot be read: ") + path);
        return false;
    }
    if (limits.maxBodyBytes > 0 && file.size() > limits.maxBodyBytes) {
        importer.abandon(QStringLiteral("the guide file is larger than %1 MB").arg(limits.maxBodyBytes / (1024 * 1024)));
        return false;
    }
    QByteArray chunk(kFileChunk, Qt::Uninitialized);
    for (;;) {
        const qint64 n = file.read(chunk.data(), kFileChunk);
        if (n < 0) {
            importer.abandon(QStringLiteral("the guide file cannot be read: ") + path);
            return false;
        }
        if (n == 0)
            break;
        progress.add(n);
        if (!importer.feed(QByteArrayView(chunk.constData(), n)))
            return false;
    }
    return importer.endSource();
}

}  // namespace

QCoro::Task<GuideImportReport> importGuides(QStringList sources, QString storePath, GuideImporter::Options options, GuideSourceLimits limits,
                                            std::function<void(qint64 bytes)> tell)
{
    const std::shared_ptr<std::atomic<bool>> cancelled = options.cancelled;
    GuideImporter importer(std::move(storePath), std::move(options));
    Progress progress{std::move(tell)};
    if (sources.isEmpty()) {
        importer.abandon(QStringLiteral("there is no guide address"));
        co_return importer.report();
    }
    if (!importer.begin())
        co_return importer.report();
    if (sources.size() > kMaxGuideSources) {
        importer.abandon(QStringLiteral("more than %1 guide addresses are named").arg(kMaxGuideSources));
        co_return importer.report();
    }
    for (const QString& source : std::as_const(sources)) {
        importer.beginSource(sourceName(source));
        const QUrl url(source.trimmed());
        const QString scheme = url.scheme().toLower();
        bool read = false;
        if (scheme == QLatin1String("http") || scheme == QLatin1String("https")) {
            QUrl address = url;
            std::shared_ptr<std::atomic<bool>> cancel = cancelled;
            read = co_await readAddress(importer, std::move(address), limits, progress, std::move(cancel));
        } else if (scheme == QLatin1String("file") && !url.host().isEmpty()) {
            // A file: address with a host is another machine's share.
            importer.abandon(QStringLiteral("the guide file is not a regular file: ") + sourceName(source));
        } else if (scheme.isEmpty() || scheme == QLatin1String("file") || (scheme.size() == 1 && QFileInfo::exists(source))) {
            read = readFile(importer, url.isLocalFile() ? url.toLocalFile() : source.trimmed(), limits, progress);
        } else {
            importer.abandon(QStringLiteral("a guide address must be http, https or a file: ") + sourceName(source));
        }
        if (!read)
            co_return importer.report();
    }
    importer.commit();
    co_return importer.report();
}

}  // namespace quorvel::guide
