// What the DLNA control point reads from the network, taken as hostile input: SSDP datagrams,
// device descriptions (size, other hosts, other schemes, embedded renderers, missing names), SOAP
// answers and faults; and what it sends: DIDL-Lite metadata and SOAP envelopes. Also the rule that
// judges whether a cast really plays.
#include "platform/dlna/CastWatch.h"
#include "platform/dlna/DeviceDescription.h"
#include "platform/dlna/Soap.h"
#include "platform/dlna/Ssdp.h"

#include <QXmlStreamReader>
#include <gtest/gtest.h>

using namespace quorvel::dlna;

namespace {

// Wraps the devices in a UPnP root element, with a URLBase only when one is given. The text goes
// in unescaped, so callers pass finished XML.
QByteArray description(const QString& devices, const QString& urlBase = QString())
{
    return (QStringLiteral("<?xml version=\"1.0\"?><root xmlns=\"urn:schemas-upnp-org:device-1-0\">") +
            (urlBase.isEmpty() ? QString() : QStringLiteral("<URLBase>") + urlBase + QStringLiteral("</URLBase>")) + devices +
            QStringLiteral("</root>"))
        .toUtf8();
}

// `names` holds whole elements, so a case can give a friendly name, a model name or neither. The
// UDN is the same for outer and embedded devices, which lets one identity check serve all the
// parsed cases.
QString device(const QString& names, const QString& services, const QString& embedded = QString())
{
    return QStringLiteral("<device><deviceType>urn:schemas-upnp-org:device:MediaRenderer:1</deviceType>") + names +
           QStringLiteral("<UDN>uuid:1234</UDN><serviceList>") + services + QStringLiteral("</serviceList>") +
           (embedded.isEmpty() ? QString() : QStringLiteral("<deviceList>") + embedded + QStringLiteral("</deviceList>")) +
           QStringLiteral("</device>");
}

// The control address is inserted as given, be it relative, absolute or of another scheme; judging
// it is left to the parser.
QString service(const QString& type, const QString& control)
{
    return QStringLiteral("<service><serviceType>") + type + QStringLiteral("</serviceType><serviceId>urn:upnp-org:serviceId:x</serviceId>") +
           QStringLiteral("<controlURL>") + control + QStringLiteral("</controlURL><eventSubURL>/ev</eventSubURL><SCPDURL>/scpd.xml</SCPDURL></service>");
}

const QUrl kLocation(QStringLiteral("http://192.0.2.2:49494/description.xml"));

}  // namespace

TEST(DlnaDescriptions, NamesServicesAndAddressesOfTheAnsweringHostOnly)
{
    // One row for each description with its expected outcome. `control` is compared only where
    // `avTransport` is true, and the last three columns mean nothing where `parsed` is false. The
    // oversized row is well-formed and has a valid service; its name of 300 * 1024 = 307,200
    // characters is what gets it refused.
    const struct {
        const char* what;
        QByteArray xml;
        bool parsed;
        const char* name;
        bool avTransport;
        const char* control;
    } cases[] = {
        {"a plain renderer", description(device("<friendlyName>Living room</friendlyName>", service(kAvTransport, "/upnp/control/rendertransport1"))),
         true, "Living room", true, "http://192.0.2.2:49494/upnp/control/rendertransport1"},
        {"model name when no friendly name", description(device("<modelName>Box 3</modelName>", service(kAvTransport, "ctl"))), true, "Box 3", true,
         "http://192.0.2.2:49494/ctl"},
        {"no name at all", description(device("", service(kAvTransport, "/c"))), true, "Unknown Device", true, "http://192.0.2.2:49494/c"},
        {"a later AVTransport version", description(device("", service("urn:schemas-upnp-org:service:AVTransport:2", "/c"))), true,
         "Unknown Device", true, "http://192.0.2.2:49494/c"},
        {"a media server only", description(device("<friendlyName>NAS</friendlyName>", service("urn:schemas-upnp-org:service:ContentDirectory:1", "/cd"))),
         true, "NAS", false, ""},
        {"control on another host", description(device("", service(kAvTransport, "http://203.0.113.9:80/c"))), true, "Unknown Device", false, ""},
        {"control on another port", description(device("", service(kAvTransport, "http://192.0.2.2:8080/c"))), true, "Unknown Device", false, ""},
        {"control with another scheme", description(device("", service(kAvTransport, "file:///etc/passwd"))), true, "Unknown Device", false, ""},
        {"a URLBase elsewhere is ignored", description(device("", service(kAvTransport, "c")), "http://203.0.113.9/"), true, "Unknown Device", true,
         "http://192.0.2.2:49494/c"},
        {"an embedded renderer", description(device("<friendlyName>TV</friendlyName>", "",
                                                     device("<friendlyName>TV renderer</friendlyName>", service(kAvTransport, "/r")))),
         true, "TV renderer", true, "http://192.0.2.2:49494/r"},
        {"not XML", QByteArray("<html><body>hello"), false, "", false, ""},
        {"XML but no device", QByteArray("<?xml version=\"1.0\"?><feed/>"), false, "", false, ""},
        {"too large", description(device(QStringLiteral("<friendlyName>%1</friendlyName>").arg(QString(300 * 1024, QLatin1Char('x'))),
                                         service(kAvTransport, "/c"))),
         false, "", false, ""},
    };
    for (const auto& c : cases) {
        QString why;
        const auto parsed = parseDeviceDescription(c.xml, kLocation, &why);
        // Has to stop the test on a mismatch, because the result is dereferenced further down.
        ASSERT_EQ(parsed.has_value(), c.parsed) << c.what << ": " << why.toStdString();
        if (!parsed) {
            // A refusal must come with a reason for the caller.
            EXPECT_FALSE(why.isEmpty()) << c.what;
            continue;
        }
        EXPECT_EQ(parsed->name, QString::fromUtf8(c.name)) << c.what;
        // A service whose control address is not accepted counts as absent, while the device
        // itself is still returned with its name.
        EXPECT_EQ(parsed->hasAvTransport(), c.avTransport) << c.what;
        // The lookup by kAvTransport must also find the service declared as AVTransport:2. It is
        // dereferenced only where a service is expected.
        if (c.avTransport)
            EXPECT_EQ(parsed->service(kAvTransport)->controlUrl.toString(), QString::fromUtf8(c.control)) << c.what;
        // The "uuid:" prefix of the UDN is cut off, leaving the bare identity that the USN of an
        // announcement can be matched with.
        EXPECT_EQ(parsed->uuid(), QStringLiteral("1234"));
    }
}

TEST(DlnaMessages, SsdpSoapAndMetadata)
{
    const SsdpMessage answer = parseSsdp("HTTP/1.1 200 OK\r\nCACHE-CONTROL: max-age=100\r\nLocation: http://192.0.2.2:49494/d.xml\r\n"
                                         "ST: urn:schemas-upnp-org:service:AVTransport:1\r\nUSN: uuid:abc::urn:schemas-upnp-org:service:AVTransport:1\r\n\r\n");
    EXPECT_EQ(answer.kind, SsdpMessage::Kind::Response);
    EXPECT_EQ(answer.header("location"), QByteArray("http://192.0.2.2:49494/d.xml")) << "header names in any case";
    // From "uuid:abc::urn:..." only "abc" remains: the prefix goes, and so does everything from
    // the double colon on.
    EXPECT_EQ(uuidOfUsn(answer.header("USN")), QStringLiteral("abc"));
    EXPECT_TRUE(parseSsdp("NOTIFY * HTTP/1.1\r\nNTS: ssdp:byebye\r\nUSN: uuid:abc\r\n\r\n").isByeBye());
    EXPECT_EQ(parseSsdp(QByteArray(kMaxDatagram + 1, 'x')).kind, SsdpMessage::Kind::Other);
    EXPECT_TRUE(searchRequest("ssdp:all", 2).startsWith("M-SEARCH * HTTP/1.1\r\n"));

    // A title with an ampersand and angle brackets reaches the renderer as well-formed metadata.
    const QString didl = didlLite(QStringLiteral("Tom & Jerry <3>"), QStringLiteral("http://h/a?b=1&c=2"));
    EXPECT_FALSE(didl.contains(QLatin1Char('\n')));
    EXPECT_TRUE(didl.startsWith(QLatin1String("<DIDL-Lite xmlns=\"urn:schemas-upnp-org:metadata-1-0/DIDL-Lite/\"")));
    // The metadata is read back by an XML parser and compared with the inputs, so the test does
    // not depend on how the escaping is written.
    QXmlStreamReader reader(didl);
    // name() gives the element name without its namespace prefix, so a prefixed title is found
    // too. The texts are collected in document order, title before address.
    QStringList texts;
    while (!reader.atEnd())
        if (reader.readNext() == QXmlStreamReader::StartElement && (reader.name() == QLatin1String("title") || reader.name() == QLatin1String("res")))
            texts << reader.readElementText();
    // The loop also ends at a syntax error, so reaching its end does not yet prove that the text
    // is well-formed.
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    EXPECT_EQ(texts, (QStringList{QStringLiteral("Tom & Jerry <3>"), QStringLiteral("http://h/a?b=1&c=2")}));
    // And the whole envelope around it stays well-formed too.
    QXmlStreamReader envelope(soapEnvelope(kAvTransport, QStringLiteral("SetAVTransportURI"),
                                           {{QStringLiteral("InstanceID"), QStringLiteral("0")}, {QStringLiteral("CurrentURIMetaData"), didl}}));
    // The metadata is an XML document carried as text inside another, so its special characters
    // are escaped a second time. Reading the envelope undoes one layer and must give back exactly
    // `didl`, with the inner escaping still in place.
    QString metadata;
    while (!envelope.atEnd())
        if (envelope.readNext() == QXmlStreamReader::StartElement && envelope.name() == QLatin1String("CurrentURIMetaData"))
            metadata = envelope.readElementText();
    EXPECT_FALSE(envelope.hasError());
    EXPECT_EQ(metadata, didl);

    const SoapResult ok = parseSoapAnswer(200, "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body>"
                                               "<u:GetPositionInfoResponse xmlns:u=\"x\"><RelTime>0:01:05</RelTime><TrackDuration>1:00:00</TrackDuration>"
                                               "</u:GetPositionInfoResponse></s:Body></s:Envelope>",
                                          QStringLiteral("GetPositionInfo"), QString());
    ASSERT_TRUE(ok.ok);
    // 0:01:05 is 0 * 3600 + 1 * 60 + 5 = 65 seconds; hours may have a single digit.
    EXPECT_EQ(parseUpnpTime(ok.values.value(QStringLiteral("RelTime"))), 65.0);
    EXPECT_EQ(parseUpnpTime(ok.values.value(QStringLiteral("TrackDuration"))), 3600.0);
    const SoapResult fault = parseSoapAnswer(500, "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body><s:Fault>"
                                                  "<faultcode>s:Client</faultcode><detail><UPnPError xmlns=\"urn:schemas-upnp-org:control-1-0\">"
                                                  "<errorCode>501</errorCode><errorDescription>Action Failed</errorDescription></UPnPError>"
                                                  "</detail></s:Fault></s:Body></s:Envelope>",
                                             QStringLiteral("Seek"), QString());
    EXPECT_FALSE(fault.ok);
    // The code is the UPnP errorCode from inside the fault's detail, not the HTTP status 500
    // passed in.
    EXPECT_EQ(fault.faultCode, 501);
    EXPECT_TRUE(fault.error.contains(QLatin1String("Action Failed")));
    EXPECT_FALSE(parseSoapAnswer(200, "<html>", QStringLiteral("Play"), QString()).ok) << "a 200 without the answer element";
    EXPECT_FALSE(parseSoapAnswer(200, QByteArray(kMaxSoapAnswerBytes + 1, ' '), QStringLiteral("Play"), QString()).ok);

    // Each of these gives no value, where a 0 would pass for a real position at the start. The
    // third has minutes above 59, the last a negative hour.
    for (const char* bad : {"NOT_IMPLEMENTED", "", "1:75:00", "a:b:c", "-1:00:00"})
        EXPECT_FALSE(parseUpnpTime(QString::fromLatin1(bad))) << bad;
    // 3723.9 s is 1 h, 2 min and 3.9 s. The fraction is dropped, not rounded, and each part is
    // padded to two digits.
    EXPECT_EQ(upnpTime(3723.9), QStringLiteral("01:02:03"));
}

// The times are passed in by hand, so the grace time can run out without any real waiting. Each
// part starts its own CastWatch at time 0.
TEST(DlnaCastWatch, OnlyAMovingPositionCountsAsPlaying)
{
    // The renderer says PLAYING but its position stays at 0: failed after the grace time.
    CastWatch stuck(0);
    // Goes through the seconds before the limit: a position that stays at 0 keeps the verdict at
    // Starting, whatever state the renderer claims.
    for (qint64 t = 1000; t < CastWatch::kGraceMs; t += 1000)
        EXPECT_EQ(stuck.add(t, QStringLiteral("PLAYING"), 0.0), CastWatch::Verdict::Starting) << t;
    // The limit itself already counts as too late.
    EXPECT_EQ(stuck.add(CastWatch::kGraceMs, QStringLiteral("PLAYING"), 0.0), CastWatch::Verdict::Failed);

    CastWatch moving(0);
    EXPECT_EQ(moving.add(1000, QStringLiteral("TRANSITIONING"), std::nullopt), CastWatch::Verdict::Starting);
    // A first position only gives something to compare with; the step from 0.0 to 1.0 in the next
    // reading is what proves playback.
    EXPECT_EQ(moving.add(2000, QStringLiteral("PLAYING"), 0.0), CastWatch::Verdict::Starting);
    EXPECT_EQ(moving.add(3000, QStringLiteral("PLAYING"), 1.0), CastWatch::Verdict::Playing);
    EXPECT_EQ(moving.add(4000, QStringLiteral("PAUSED_PLAYBACK"), 1.0), CastWatch::Verdict::Paused);
    // 56 seconds after the pause began the position is still 1.0, yet this is no failure: the
    // grace time does not apply to a paused renderer.
    EXPECT_EQ(moving.add(60000, QStringLiteral("PAUSED_PLAYBACK"), 1.0), CastWatch::Verdict::Paused) << "a pause may last";
    moving.expectJump(61000);  // seek
    // The leap from 1.0 to 30.0 is the announced jump and not playback, so the verdict stays
    // Paused. The 30.0 becomes the new reference, and 31.0 a second later counts as movement.
    EXPECT_EQ(moving.add(62000, QStringLiteral("PLAYING"), 30.0), CastWatch::Verdict::Paused);
    EXPECT_EQ(moving.add(63000, QStringLiteral("PLAYING"), 31.0), CastWatch::Verdict::Playing);
    // After real playback STOPPED is a normal end, at once and without a grace time. The `refused`
    // case below shows the same state before playback.
    EXPECT_EQ(moving.add(64000, QStringLiteral("STOPPED"), 0.0), CastWatch::Verdict::Stopped);

    // A renderer that vanishes (no answers) for the grace time.
    CastWatch gone(0);
    gone.add(1000, QStringLiteral("PLAYING"), 1.0);
    gone.add(2000, QStringLiteral("PLAYING"), 2.0);
    // A single unanswered reading leaves the verdict as it was, so one lost reply does not end a
    // cast.
    EXPECT_EQ(gone.add(3000, QString(), std::nullopt), CastWatch::Verdict::Playing);
    EXPECT_EQ(gone.add(3000 + CastWatch::kGraceMs, QString(), std::nullopt), CastWatch::Verdict::Failed);

    // Stopped before anything played (it could not fetch the address).
    CastWatch refused(0);
    // STOPPED is not yet final while nothing has played; the verdict waits for the grace time and
    // then becomes Failed, not Stopped.
    EXPECT_EQ(refused.add(1000, QStringLiteral("STOPPED"), std::nullopt), CastWatch::Verdict::Starting);
    EXPECT_EQ(refused.add(CastWatch::kGraceMs, QStringLiteral("STOPPED"), std::nullopt), CastWatch::Verdict::Failed);
}
