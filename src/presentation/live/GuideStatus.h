#pragma once

// The full guide as the screens show it: whether it is being brought up to date (and how far),
// when it last was, why it failed; the user's own guide addresses; updating it on demand.

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace quorvel {

class GuideStatus : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool importing READ importing NOTIFY changed)
    // What has arrived of the guide so far ("12.3 MB"; empty before the first megabyte).
    Q_PROPERTY(QString progressText READ progressText NOTIFY changed)
    Q_PROPERTY(bool failed READ failed NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    // When the kept guide was made, in the user's language; empty when there is none.
    Q_PROPERTY(QString updatedText READ updatedText NOTIFY changed)
    // One line for a row: what is under way, else what failed, else when it was updated.
    Q_PROPERTY(QString summary READ summary NOTIFY changed)
    // The same short enough for a button: a failure without its reason.
    Q_PROPERTY(QString shortSummary READ shortSummary NOTIFY changed)
    // "provider", "added" (the provider's and the user's) or "replaced" (the user's alone).
    Q_PROPERTY(QString mode READ mode NOTIFY changed)
    // The user's addresses as they may be shown (no account, no query), comma-separated.
    Q_PROPERTY(QString shownAddresses READ shownAddresses NOTIFY changed)
public:
    explicit GuideStatus(QObject* parent = nullptr);

    bool importing() const;
    QString progressText() const;
    bool failed() const;
    QString error() const;
    QString updatedText() const;
    QString summary() const;
    QString shortSummary() const;
    QString mode() const;
    QString shownAddresses() const;

    // Brings the guide up to date now.
    Q_INVOKABLE void refresh();
    // The user's addresses ("added" to the provider's or "replaced" them), imported at once.
    // Empty when taken, else the piece that is not a guide address (or the whole text).
    Q_INVOKABLE QString setAddresses(const QString& typed, const QString& mode);
    // Back to the provider's guide alone.
    Q_INVOKABLE void useProviderGuide();

signals:
    void changed();

private:
    void reread();
    void readAddresses();

    qint64 importedAt_ = 0;
    QString mode_ = QStringLiteral("provider");
    QString shownAddresses_;
};

}  // namespace quorvel
