#pragma once

// The control half of UPnP: SOAP envelopes for a service's actions, the answers and faults, and
// the DIDL-Lite metadata sent with a stream's address.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>

#include <optional>

namespace quorvel::dlna {

constexpr qint64 kMaxSoapAnswerBytes = 64 * 1024;

using Arguments = QList<QPair<QString, QString>>;

// One line, no spaces between elements; title and address escaped.
QString didlLite(const QString& title, const QString& url);
QByteArray soapEnvelope(const QString& serviceType, const QString& action, const Arguments& arguments);

struct SoapResult {
    bool ok = false;
    QHash<QString, QString> values;  // the answer's out arguments
    int faultCode = 0;               // the UPnP error code of a fault (401 invalid action, 501 failed…)
    QString error;                   // why it failed, for logs and the CLI
};

// The answer to `action`: its out arguments, or the fault or transport error it carries.
SoapResult parseSoapAnswer(int status, const QByteArray& body, const QString& action, const QString& transportError);

// "1:02:03" → 3723 seconds; "NOT_IMPLEMENTED", empty or broken → none.
std::optional<double> parseUpnpTime(const QString& text);
// 3723.4 → "01:02:03".
QString upnpTime(double seconds);

}  // namespace quorvel::dlna
