#include "platform/media/HlsVariantChoice.h"

#include <QRegularExpression>

#include <algorithm>
#include <optional>

namespace quorvel {

namespace {

struct Variant {
    int firstLine = 0;  // the #EXT-X-STREAM-INF line
    int lastLine = 0;   // its address line
    int height = 0;     // 0 when the variant names no resolution
};

int heightOf(const QByteArray& streamInf)
{
    static const QRegularExpression resolution(QStringLiteral("RESOLUTION=(\\d+)x(\\d+)"), QRegularExpression::CaseInsensitiveOption);
    const auto match = resolution.match(QString::fromLatin1(streamInf));
    return match.hasMatch() ? match.captured(2).toInt() : 0;
}

}  // namespace

int heightUnderCap(const QList<int>& offered, int maxHeight)
{
    if (maxHeight <= 0)
        return 0;
    int tallestUnder = 0, shortest = 0;
    for (int height : offered) {
        if (height <= 0)
            continue;
        if (height <= maxHeight)
            tallestUnder = std::max(tallestUnder, height);
        shortest = shortest ? std::min(shortest, height) : height;
    }
    return tallestUnder ? tallestUnder : shortest;
}

QByteArray keepPreferredVariants(const QByteArray& playlist, const QList<int>& preferredHeights, int maxHeight)
{
    if (!playlist.contains("#EXT-X-STREAM-INF") || (preferredHeights.isEmpty() && maxHeight <= 0))
        return playlist;
    const QList<QByteArray> lines = playlist.split('\n');
    // One pass: a variant's address is the next line that is neither blank nor a tag; a variant
    // that another one follows before any address has none and is left as it is.
    QList<Variant> variants;
    std::optional<Variant> open;
    for (int i = 0; i < lines.size(); ++i) {
        const QByteArray t = lines[i].trimmed();
        if (t.startsWith("#EXT-X-STREAM-INF")) {
            open = Variant{i, i, heightOf(lines[i])};
        } else if (open && !t.isEmpty() && !t.startsWith('#')) {
            open->lastLine = i;
            variants.append(*open);
            open.reset();
        }
    }
    QList<int> offered;
    for (const Variant& v : std::as_const(variants))
        offered.append(v.height);
    // A cap decides alone; without one the first preferred height offered wins.
    int chosen = heightUnderCap(offered, maxHeight);
    for (int i = 0; maxHeight <= 0 && i < preferredHeights.size() && !chosen; ++i)
        if (offered.contains(preferredHeights[i]))
            chosen = preferredHeights[i];
    if (!chosen)
        return playlist;
    QList<bool> dropped(lines.size(), false);
    for (const Variant& v : std::as_const(variants))
        if (v.height != chosen)
            for (int i = v.firstLine; i <= v.lastLine; ++i)
                dropped[i] = true;
    QList<QByteArray> kept;
    for (int i = 0; i < lines.size(); ++i)
        if (!dropped[i])
            kept.append(lines[i]);
    return kept.join('\n');
}

}  // namespace quorvel
