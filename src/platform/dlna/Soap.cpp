/*
 * Turns actions into SOAP text and answers back into values. The two builders join strings and
 * escape the caller's values, while parseSoapAnswer reads through a reply and decides from status,
 * body and transport error whether the action worked. The time functions convert between seconds
 * and the clock text that Seek and GetPositionInfo use. Nothing here keeps state or touches the
 * network.
 */
#include "platform/dlna/Soap.h"

#include <QXmlStreamReader>

#include <cmath>

namespace quorvel::dlna {

// The item class is fixed, so whatever the address leads to is announced as a video.
QString didlLite(const QString& title, const QString& url)
{
    return QStringLiteral("<DIDL-Lite xmlns=\"urn:schemas-upnp-org:metadata-1-0/DIDL-Lite/\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\" "
                          "xmlns:upnp=\"urn:schemas-upnp-org:metadata-1-0/upnp/\"><item id=\"0\" parentID=\"-1\" restricted=\"0\">"
                          "<dc:title>") +
           title.toHtmlEscaped() + QStringLiteral("</dc:title><upnp:class>object.item.videoItem</upnp:class><res>") + url.toHtmlEscaped() +
           QStringLiteral("</res></item></DIDL-Lite>");
}

// Argument values and the service type are escaped, but the action and the argument names go in as
// they are and must be valid XML names. Arguments are written in list order, because UPnP expects
// them in the order the service declares.
QByteArray soapEnvelope(const QString& serviceType, const QString& action, const Arguments& arguments)
{
    QString body = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>"
                                  "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\" "
                                  "s:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\"><s:Body><u:") +
                   action + QStringLiteral(" xmlns:u=\"") + serviceType.toHtmlEscaped() + QStringLiteral("\">");
    for (const auto& [name, value] : arguments)
        body += QLatin1Char('<') + name + QLatin1Char('>') + value.toHtmlEscaped() + QStringLiteral("</") + name + QLatin1Char('>');
    body += QStringLiteral("</u:") + action + QStringLiteral("></s:Body></s:Envelope>");
    return body.toUtf8();
}

SoapResult parseSoapAnswer(int status, const QByteArray& body, const QString& action, const QString& transportError)
{
    SoapResult result;
    if (body.size() > kMaxSoapAnswerBytes) {
        result.error = QStringLiteral("the answer is too large");
        return result;
    }
    QXmlStreamReader reader(body);
    const QString responseName = action + QStringLiteral("Response");
    bool inResponse = false, inFault = false;
    QString faultText;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            const QString name = reader.name().toString();
            // The reader's name() leaves out the prefix, so "u:PlayResponse" matches whichever
            // prefix the renderer chose.
            if (name == responseName) {
                inResponse = true;
            } else if (name == QLatin1String("Fault")) {
                inFault = true;
            } else if (inResponse) {
                // Reading the text moves past the element's end tag, so children of an argument
                // are not taken for arguments themselves.
                if (result.values.size() < 64)
                    result.values.insert(name, reader.readElementText(QXmlStreamReader::SkipChildElements));
            } else if (inFault && name == QLatin1String("errorCode")) {
                // A code that is not a number becomes 0, which castToDevice treats as a failure
                // rather than a refusal.
                result.faultCode = reader.readElementText().trimmed().toInt();
            } else if (inFault && name == QLatin1String("errorDescription")) {
                faultText = reader.readElementText().trimmed();
            }
        }
    }
    // All the conditions are needed: a reply cut off after the response element opened has the
    // right status and name but leaves a reader error. `values` may then hold some entries
    // already, so test ok first.
    if (status >= 200 && status <= 299 && inResponse && !reader.hasError()) {
        result.ok = true;
        return result;
    }
    // The fault is the most exact reason and wins over the transport error and the bare status.
    if (inFault)
        result.error = QStringLiteral("the renderer refused %1: UPnP error %2%3")
                           .arg(action)
                           .arg(result.faultCode)
                           .arg(faultText.isEmpty() ? QString() : QStringLiteral(" (") + faultText.left(200) + QLatin1Char(')'));
    else if (!transportError.isEmpty())
        result.error = transportError;
    else if (status == 0)
        result.error = QStringLiteral("no answer from the renderer");
    else
        result.error = QStringLiteral("the renderer answered %1 with status %2 and no result").arg(action).arg(status);
    return result;
}

std::optional<double> parseUpnpTime(const QString& text)
{
    const QStringList parts = text.trimmed().split(QLatin1Char(':'));
    if (parts.size() != 3)
        return std::nullopt;
    bool okH = false, okM = false, okS = false;
    const int hours = parts[0].toInt(&okH);
    const int minutes = parts[1].toInt(&okM);
    const double seconds = parts[2].toDouble(&okS);
    // Hours have no upper limit, but minutes and seconds must stay below 60: "0:01:30.5" gives
    // 90.5, while "0:75:00" gives none.
    if (!okH || !okM || !okS || hours < 0 || minutes < 0 || minutes > 59 || seconds < 0 || seconds >= 60)
        return std::nullopt;
    return hours * 3600.0 + minutes * 60.0 + seconds;
}

QString upnpTime(double seconds)
{
    // Two digits are a minimum width, so 360000 seconds becomes "100:00:00".
    const qint64 whole = std::max<qint64>(0, qint64(std::floor(seconds)));
    return QStringLiteral("%1:%2:%3")
        .arg(whole / 3600, 2, 10, QLatin1Char('0'))
        .arg((whole / 60) % 60, 2, 10, QLatin1Char('0'))
        .arg(whole % 60, 2, 10, QLatin1Char('0'));
}

}  // namespace quorvel::dlna
