#pragma once

// Shared pieces of the benchmarks: the demo panel with a large catalogue, HTTP fetches, medians.

#include <QByteArray>
#include <QProcess>
#include <QString>

#include <algorithm>
#include <vector>

namespace bench {

class LargePanel {
public:
    // The default: 100,000 movies, 20,000 channels, 10,000 series; `arguments` for another size.
    explicit LargePanel(const QStringList& arguments = defaultArguments());
    static QStringList defaultArguments();
    ~LargePanel();
    QString base() const { return base_; }

private:
    QProcess process_;
    QString base_;
};

QByteArray fetch(const QString& url);

inline double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// Runs the event loop for `ms` milliseconds (the window draws, the engine reports).
void runEvents(int ms);

// Resident memory of this process in bytes (Linux), 0 elsewhere.
long long residentBytes();

}  // namespace bench
