/*
 * Decodes guide texts that arrive as Base64 and falls back to the raw text when decoding fails.
 */
#include "repository/models/CatalogueRecords.h"

#include <QByteArray>
#include <QStringDecoder>

namespace quorvel {

// Empty input is a successful decode to an empty text, not a failure.
std::optional<QString> decodeBase64Utf8(std::string_view text)
{
    if (text.empty())
        return QString();
    auto decoded = QByteArray::fromBase64Encoding(QByteArray(text.data(), qsizetype(text.size())),
                                                  QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString result = utf8.decode(*decoded);
    if (utf8.hasError())
        return std::nullopt;
    return result;
}

namespace {
// "TmV3cw==" gives "News". A plain "News" is also valid Base64, but its bytes 35 EC 2C are not
// valid UTF-8, so the strict check brings back the raw text.
QString decodedOrRaw(std::string_view raw)
{
    if (auto decoded = decodeBase64Utf8(raw))
        return *decoded;
    return QString::fromUtf8(raw.data(), qsizetype(raw.size()));
}
}  // namespace

QString EpgModel::decodedTitle() const { return decodedOrRaw(title()); }
QString EpgModel::decodedDescription() const { return decodedOrRaw(description()); }

}  // namespace quorvel
