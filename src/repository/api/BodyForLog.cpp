#include "repository/api/BodyForLog.h"

namespace quorvel {

QString bodyForLog(const QByteArray& body, const QStringList& secrets, qsizetype prefixChars)
{
    // Mask the secrets in a window a little wider than the prefix, so one cut in half still goes.
    qsizetype longest = 0;
    for (const QString& secret : secrets)
        longest = std::max(longest, secret.toUtf8().size());
    QString text = QString::fromUtf8(body.left(prefixChars + longest));
    for (const QString& secret : secrets)
        if (!secret.isEmpty())
            text.replace(secret, QStringLiteral("***"));
    const bool cut = text.size() > prefixChars || body.size() > prefixChars + longest;
    text.truncate(prefixChars);
    for (QChar& c : text)
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format)
            c = QLatin1Char(' ');
    return QStringLiteral("%1 bytes: %2%3").arg(body.size()).arg(text, cut ? QStringLiteral("\u2026") : QString());
}

}  // namespace quorvel
