/*
 * Hides adult items and chosen categories behind a PIN, of which only a salted SHA-256 digest is
 * stored. Setting a PIN or entering the right one opens a timed session for the whole process;
 * during it, or while the lock is off or has no PIN, armed() is false and this class hides
 * nothing. Wrong entries are counted, and lockoutRemaining() reports the wait that follows from
 * too many. Apart from the session, the state lives in SettingsStore and is read anew when needed.
 */
#include "helpers/ParentalLock.h"

#include "helpers/Clock.h"
#include "helpers/SettingsStore.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <array>
#include <atomic>

namespace quorvel {

namespace {

// Kept in memory only, so a restart ends the session. 0 means no session, as the clock is then
// past it.
std::atomic<qint64> unlockedUntilMs{0};

// ECMAScript meaning: \b between ASCII word characters and others (no Unicode properties), and
// case-insensitive patterns still fold non-ASCII letters (ВЗРОСЛЫЕ matches взрослые).
const std::array<QRegularExpression, 8>& adultPatterns()
{
    static const std::array<QRegularExpression, 8> patterns = [] {
        const auto i = QRegularExpression::CaseInsensitiveOption;
        const auto s = QRegularExpression::NoPatternOption;
        // Only the first pattern asks for whole words; the others also match inside longer ones,
        // so "Pornofilm" is caught by the third.
        return std::array<QRegularExpression, 8>{
            QRegularExpression(QStringLiteral("\\b(xxx|adult|adults|18\\+|21\\+|erotic|porn|pornography|nsfw|hentai|ecchi)\\b"), i),
            QRegularExpression(QStringLiteral("للكبار|للبالغين|إباحي"), s),
            QRegularExpression(QStringLiteral("adulto|erotico|porno"), i),
            QRegularExpression(QStringLiteral("érotique|adulte|pornographique"), i),
            QRegularExpression(QStringLiteral("erwachsene|erotisch"), i),
            QRegularExpression(QStringLiteral("взрослые|эротика|порно"), i),
            QRegularExpression(QStringLiteral("yetişkin|erotik"), i),
            QRegularExpression(QStringLiteral("वयस्क|अश्लील"), s),
        };
    }();
    return patterns;
}

}  // namespace

bool ParentalLock::isEnabled() { return SettingsStore::readBool("parental_enabled", false); }

void ParentalLock::setEnabled(bool value)
{
    SettingsStore::write("parental_enabled", value);
    // Ends an open session as well, so that switching the lock on again takes effect at once
    // instead of after the rest of that session.
    if (!value)
        unlockedUntilMs = 0;
}

bool ParentalLock::isPinSet()
{
    const auto digest = SettingsStore::readText("parental_pin_hash");
    // An empty digest counts as no PIN.
    return digest && !digest->empty();
}

QString ParentalLock::salt()
{
    // An existing salt has to be reused: the stored digest was made with it, and with another salt
    // the right PIN would no longer match.
    if (const auto stored = SettingsStore::readText("parental_pin_salt"); stored && !stored->empty())
        return QString::fromStdString(*stored);
    QByteArray bytes(16, '\0');
    // Four 32-bit values fill the 16 bytes exactly.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(bytes.data()), 4);
    const QString fresh = QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding));
    SettingsStore::write("parental_pin_salt", fresh.toStdString());
    return fresh;
}

QString ParentalLock::hash(const QString& pin)
{
    // The salt enters as its Base64 text, followed by a colon and the PIN. Any change to this
    // layout makes digests already stored unmatchable.
    const QByteArray text = (salt() + QLatin1Char(':') + pin).toUtf8();
    return QString::fromLatin1(QCryptographicHash::hash(text, QCryptographicHash::Sha256).toHex());
}

void ParentalLock::setPin(const QString& pin)
{
    SettingsStore::write("parental_pin_hash", hash(pin).toStdString());
    // A new PIN is treated like a correct entry: earlier failures are forgotten and the session
    // opens, so it need not be typed again straight away.
    resetAttempts();
    unlockSession();
}

bool ParentalLock::verify(const QString& pin)
{
    // Without a PIN there is nothing to match, and the attempt is not counted as a failure.
    if (!isPinSet())
        return false;
    if (hash(pin).toStdString() == SettingsStore::readText("parental_pin_hash").value_or(std::string())) {
        resetAttempts();
        unlockSession();
        return true;
    }
    recordFailure();
    return false;
}

int ParentalLock::failedAttempts() { return int(SettingsStore::readInt("parental_failed_attempts", 0)); }

void ParentalLock::recordFailure()
{
    const int failures = failedAttempts() + 1;
    SettingsStore::write("parental_failed_attempts", failures);
    // The count is not reset here, so each failure from kMaxFailures on writes a new lockout that
    // runs the full kLockoutMs from now.
    if (failures >= kMaxFailures)
        SettingsStore::write("parental_lockout_until_ms", Clock::instance().nowMs() + kLockoutMs);
}

void ParentalLock::resetAttempts()
{
    SettingsStore::remove("parental_failed_attempts");
    SettingsStore::remove("parental_lockout_until_ms");
}

std::optional<std::chrono::milliseconds> ParentalLock::lockoutRemaining()
{
    const qint64 until = SettingsStore::readInt("parental_lockout_until_ms", 0);
    if (until == 0)
        return std::nullopt;
    const qint64 now = Clock::instance().nowMs();
    if (until > now)
        return std::chrono::milliseconds(until - now);
    // Once the wait is over the failure count goes too; if it stayed, the next wrong PIN would
    // start a new lockout at once. This makes a mere query write to the store.
    resetAttempts();
    return std::nullopt;
}

void ParentalLock::unlockSession() { unlockedUntilMs = Clock::instance().nowMs() + kSessionMs; }
bool ParentalLock::isSessionUnlocked() { return Clock::instance().nowMs() < unlockedUntilMs; }
void ParentalLock::lockSessionForTests() { unlockedUntilMs = 0; }

QStringList ParentalLock::lockedIds()
{
    QStringList ids;
    const auto stored = SettingsStore::read("parental_locked_ids");
    if (!stored || !stored->is_array())
        return ids;
    // Elements that are not strings are taken as their JSON text, so a number 12 in the list still
    // matches the id "12".
    for (const auto& element : *stored)
        ids << (element.is_string() ? QString::fromStdString(element.get<std::string>()) : QString::fromStdString(element.dump()));
    return ids;
}

namespace {
const QStringList kCategoryKinds{QStringLiteral("live"), QStringLiteral("movie"), QStringLiteral("series")};

QString categoryKey(const QString& kind, const QString& id) { return kind + QLatin1Char(':') + id; }

void writeLockedIds(const QStringList& ids)
{
    ordered_json array = ordered_json::array();
    for (const QString& each : ids)
        array.push_back(each.toStdString());
    SettingsStore::write("parental_locked_ids", std::move(array));
}
}  // namespace

bool ParentalLock::isCategoryListed(const QStringList& locked, const QString& kind, const QString& id)
{
    // "live:12" locks the category in one kind, while a bare "12" locks it in every kind.
    return locked.contains(categoryKey(kind, id)) || locked.contains(id);
}

void ParentalLock::lockCategory(const QString& kind, const QString& id)
{
    QStringList ids = lockedIds();
    // An id already covered, be it by a bare entry, is not added again.
    if (isCategoryListed(ids, kind, id))
        return;
    ids << categoryKey(kind, id);
    writeLockedIds(ids);
}

void ParentalLock::unlockCategory(const QString& kind, const QString& id)
{
    QStringList ids = lockedIds();
    ids.removeAll(categoryKey(kind, id));
    // A bare id of an older list locked this id in every kind: the other kinds stay locked.
    if (ids.removeAll(id) > 0) {
        // With a bare "12" in the list, unlocking it for "live" leaves "movie:12" and "series:12".
        // The contains check avoids doubling an entry that was already there.
        for (const QString& other : kCategoryKinds)
            if (other != kind && !ids.contains(categoryKey(other, id)))
                ids << categoryKey(other, id);
    }
    writeLockedIds(ids);
}

bool ParentalLock::armed() { return isEnabled() && isPinSet() && !isSessionUnlocked(); }

bool ParentalLock::isCategoryLocked(const QString& kind, const QString& categoryId, const QString& categoryName)
{
    // armed() comes first, so the stored list is not read and no pattern is run while the lock is
    // inactive. A category name that looks adult is enough, even if its id was never locked.
    return armed() && (isCategoryListed(lockedIds(), kind, categoryId) || looksAdult(categoryName));
}

bool ParentalLock::isItemAdult(const QString& adultFlag, const QString& name)
{
    // The flag decides first, and the name is matched only when the flag does not say adult. The
    // lock's own state plays no part here, which lets kids mode use the same test while the lock
    // is off.
    return adultFlag == QLatin1String("1") || adultFlag.toLower() == QLatin1String("true") || (!name.isNull() && looksAdult(name));
}

bool ParentalLock::shouldHideItem(const QString& adultFlag, const QString& name) { return armed() && isItemAdult(adultFlag, name); }

bool ParentalLock::looksAdult(const QString& text)
{
    if (text.isEmpty())
        return false;
    // One match in any language is enough. The text is passed as it came, since the patterns that
    // need it ignore case themselves.
    for (const auto& pattern : adultPatterns())
        if (pattern.match(text).hasMatch())
            return true;
    return false;
}

}  // namespace quorvel
