// guide-import-bench: a guide of about 1 GB (900 channels over 14 days, seven-minute programmes:
// about 2.6 million of them), plain and gzip-compressed, imported into the SQLite store from a
// file. Against a floor measured in the same run: inflating and tokenising the same file with
// no storing. Also the peak resident memory of each import (goal <= 150 MB) and the store read
// back.
#include "BenchSupport.h"
#include "core/ErrorZone.h"
#include "logic/guide/GuideImport.h"

#include <QFileInfo>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <zlib.h>

#include <cstdio>
#include <fstream>

using namespace quorvel;

namespace {

// The highest resident size since the last reset (Linux: VmHWM, reset through clear_refs).
void resetPeakMemory()
{
    // Writing 5 sets the kernel's peak back to the current resident size, not to zero, so memory
    // already in use still counts in the next reading. The temporary stream flushes when the
    // statement ends.
    std::ofstream("/proc/self/clear_refs") << "5";
}

// Reads the peak from the kernel's status text, where it is given in kB. Skipping the six
// characters of the label leaves the number, and stoll passes over the blanks and stops at the
// unit: "VmHWM: 20480 kB" gives 20,971,520 bytes. Without such a line the result is 0.
long long peakResidentBytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stoll(line.substr(6)) * 1024;
    return 0;
}

// The floor: the file read, inflated when compressed and tokenised, nothing kept.
qint64 tokenise(const QString& path, bool compressed)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    QXmlStreamReader xml;
    z_stream z{};
    // Adding 16 to the window bits makes zlib expect a gzip header and trailer. The state is set
    // up for a plain file as well, so the inflateEnd below fits both cases.
    inflateInit2(&z, 16 + MAX_WBITS);
    qint64 tokens = 0;
    QByteArray chunk(1024 * 1024, Qt::Uninitialized);
    static char out[256 * 1024];
    const auto parse = [&](QByteArrayView bytes) {
        xml.addData(bytes.toByteArray());
        // When the bytes run out in the middle of the document, readNext returns Invalid with a
        // premature-end error. The reader keeps its state, and the next addData lets it carry on
        // from there.
        while (xml.readNext() != QXmlStreamReader::Invalid && !xml.atEnd())
            ++tokens;
    };
    for (qint64 n; (n = file.read(chunk.data(), chunk.size())) > 0;) {
        if (!compressed) {
            parse(QByteArrayView(chunk.constData(), n));
            continue;
        }
        z.next_in = reinterpret_cast<Bytef*>(chunk.data());
        z.avail_in = uInt(n);
        // One input chunk can fill the output buffer many times: 1 MiB that expands tenfold needs
        // 40 passes of 256 KiB.
        while (z.avail_in > 0) {
            z.next_out = reinterpret_cast<Bytef*>(out);
            z.avail_out = sizeof out;
            // A gzip file may hold several members in a row, so the state is reset for the next
            // one. The reset leaves avail_out alone, and the size passed to parse below stays
            // right.
            if (inflate(&z, Z_NO_FLUSH) == Z_STREAM_END)
                inflateReset(&z);
            parse(QByteArrayView(out, qsizetype(sizeof out - z.avail_out)));
        }
    }
    inflateEnd(&z);
    return tokens;
}

}  // namespace

int main(int argc, char** argv)
{
    GuardedCoreApplication app(argc, argv);
    bench::LargePanel panel;
    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/guide-bench-XXXXXX"));
    const QString plain = dir.filePath(QStringLiteral("guide.xml"));
    const QString compressed = plain + QStringLiteral(".gz");
    {
        QProcess curl;
        // curl writes straight to disk, which keeps the whole guide out of this process's memory.
        // 900 channels over 14 days of 1440 minutes in seven-minute slots make 2,592,000
        // programmes.
        curl.start(QStringLiteral("curl"), {QStringLiteral("-s"), QStringLiteral("-o"), plain,
                                            panel.base() + QStringLiteral("/xmltv.php?username=demo&password=demo&channels=900&days_back=7&days_ahead=7&slot_minutes=7")});
        curl.waitForFinished(-1);
        QProcess gzip;
        gzip.setStandardOutputFile(compressed);
        gzip.start(QStringLiteral("gzip"), {QStringLiteral("-c"), QStringLiteral("-6"), plain});
        gzip.waitForFinished(-1);
    }
    std::printf("guide: %.0f MB plain, %.0f MB compressed\n", QFileInfo(plain).size() / 1048576.0, QFileInfo(compressed).size() / 1048576.0);

    for (const auto& [path, isCompressed] : {std::pair{plain, false}, std::pair{compressed, true}}) {
        QElapsedTimer floorClock;
        floorClock.start();
        const qint64 tokens = tokenise(path, isCompressed);
        const double floorSeconds = floorClock.nsecsElapsed() / 1e9;

        // This must come after the floor run and before the import, or the tokeniser's peak would
        // be counted as the importer's.
        resetPeakMemory();
        guide::GuideImporter::Options options;
        options.language = QStringLiteral("en");
        QString storePath = dir.filePath(QStringLiteral("store.sqlite"));
        QStringList sources{path};
        QElapsedTimer importClock;
        importClock.start();
        // The path list and options are handed over by move and not used again. storePath is
        // passed without a move because the store is opened from it below.
        const guide::GuideImportReport report = QCoro::waitFor(guide::importGuides(std::move(sources), storePath, std::move(options)));
        const double importSeconds = importClock.nsecsElapsed() / 1e9;
        // The peak is read before the store is reopened, so reading back does not add to it.
        const double peak = peakResidentBytes() / 1048576.0;
        if (!report.ok) {
            std::printf("import failed: %s\n", qPrintable(report.error));
            return 1;
        }
        std::printf("%s: floor (inflate + tokenise, %lld tokens) %.1f s; import %.1f s = %.2f x the floor (goal <= 3 x); "
                    "%lld channels, %lld programmes; peak resident %.0f MB (goal <= 150 MB)\n",
                    isCompressed ? "compressed" : "plain", tokens, floorSeconds, importSeconds, importSeconds / floorSeconds, report.keptChannels,
                    report.programmesKept, peak);

        guide::GuideStore store(storePath);
        QElapsedTimer window;
        window.start();
        size_t rows = 0;
        // rows counts the channels that have at least one programme, not the programmes
        // themselves.
        for (const guide::StoredChannel& c : store.channels())
            rows += store.guideChannelProgrammes(c.id).size() > 0 ? 1 : 0;
        std::printf("  store: %.0f MB on disk; every channel's programmes read back in %.0f ms (%zu channels)\n",
                    QFileInfo(storePath).size() / 1048576.0, window.nsecsElapsed() / 1e6, rows);
    }
    return 0;
}
