/*
 * Turns an account into a JSON object only its passphrase opens, and back again. Sealing stretches
 * the passphrase with a random salt into a key, encrypts the account's JSON text with it, and
 * stores the salt, nonce and stretching costs beside the result, since opening needs them first.
 * Opening runs the other way: the object's form and costs are checked before any key is stretched,
 * and the decrypted text is still checked field by field before it becomes an account. A failure
 * gives an empty result with a translated reason in `why`, which must point to a string and is
 * left alone on success.
 */
#include "logic/library/SealedAccount.h"

#include "repository/api/WebAddress.h"

#include <QCoreApplication>
#include <QStringList>

#include <sodium.h>

#include <cmath>

namespace quorvel::SealedAccount {

namespace {

// Written into each seal and compared when one is read; it has to name the algorithm that
// stretched() passes to crypto_pwhash.
const char* const kKdf = "argon2id13";
// What the program seals with, and what an opened seal may ask of the machine: that with a margin
// (a later version may seal a little harder), never what a hostile file names.
constexpr qint64 kSealOps = crypto_pwhash_OPSLIMIT_INTERACTIVE;
constexpr qint64 kSealMemory = crypto_pwhash_MEMLIMIT_INTERACTIVE;
// With libsodium's interactive limits of 2 passes and 64 MiB, a seal may ask for up to 3 passes
// and 128 MiB. Both bounds follow the sealing costs, so lowering those can shut out seals made
// before.
constexpr qint64 kMaxOps = kSealOps + 1;
constexpr qint64 kMaxMemory = 2 * kSealMemory;
constexpr qsizetype kMaxSealedBytes = 1024 * 1024;

// Texts are looked up in the "LibraryBackup" translation context; another context name would leave
// them untranslated.
QString tr(const char* text) { return QCoreApplication::translate("LibraryBackup", text); }

bool sodiumReady()
{
    // sodium_init gives 0 the first time, 1 when already started and -1 on failure. The static
    // runs it once, even with several threads arriving together, and a failure is remembered too.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

// Strict decoding: one bad character gives an empty array, as does a missing or non-text value.
// wellFormed() relies on this, since an empty array fails its size checks.
QByteArray fromBase64(const QJsonValue& value)
{
    const auto decoded = QByteArray::fromBase64Encoding(value.toString().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    return decoded ? *decoded : QByteArray();
}

// The secretbox key stretched from the passphrase; empty when the machine refused the work.
QByteArray stretched(const QString& passphrase, const QByteArray& salt, qint64 ops, qint64 memory)
{
    const QByteArray secret = passphrase.toUtf8();
    QByteArray key(crypto_secretbox_KEYBYTES, '\0');
    const int failed = crypto_pwhash(reinterpret_cast<unsigned char*>(key.data()), size_t(key.size()), secret.constData(),
                                     size_t(secret.size()), reinterpret_cast<const unsigned char*>(salt.constData()),
                                     static_cast<unsigned long long>(ops), size_t(memory), crypto_pwhash_ALG_ARGON2ID13);
    return failed ? QByteArray() : key;
}

// sodium_memzero is not optimised away as a plain memset before destruction may be. data()
// detaches a shared array, so pass the only holder of the bytes, or just a copy is cleared.
void wipe(QByteArray& bytes) { sodium_memzero(bytes.data(), size_t(bytes.size())); }

// What is sealed: the profile as it is stored, with the password in the clear (the seal is the
// protection), and the own provider's record with its addresses.
QByteArray plainText(const Account& account)
{
    ordered_json plain = ordered_json::object();
    plain["profile"] = account.profile.toJson();
    if (account.provider) {
        const OwnProvider& provider = *account.provider;
        plain["provider"] = {{"id", provider.id.toStdString()},
                             {"kind", provider.kind == OwnProviderKind::Playlist ? "playlist" : "address"},
                             {"record", provider.record.toJson()},
                             {"playlist", provider.playlistAddress.toStdString()},
                             {"guide", provider.guideAddress.toStdString()}};
    }
    return QByteArray::fromStdString(plain.dump());
}

// The account in an opened seal; nothing when it is not one, or names a provider that is not the
// profile's own.
std::optional<Account> accountOf(const QByteArray& plain)
{
    try {
        const ordered_json all = ordered_json::parse(plain.toStdString());
        if (!all.is_object() || !all.contains("profile") || !all.at("profile").is_object())
            return std::nullopt;
        Account account{UserModel::parse(all.at("profile").dump()), std::nullopt};
        // Without its user information a profile is no account, even when the rest of it parsed.
        if (!account.profile.userInfo)
            return std::nullopt;
        if (const auto found = all.find("provider"); found != all.end()) {
            const ordered_json& entry = *found;
            // A missing id falls back to a null value, which is not a string, so it is refused
            // here like one of the wrong type.
            if (!entry.is_object() || !entry.value("id", ordered_json()).is_string() || !entry.contains("record"))
                return std::nullopt;
            OwnProvider provider;
            provider.id = QString::fromStdString(entry.at("id").get<std::string>());
            // The id must have the form of an own provider's and equal the profile's serverId: a
            // record for one provider cannot come in with a profile that belongs to another.
            if (!own::isOwnProviderId(provider.id) || account.profile.serverId != provider.id.toStdString())
                return std::nullopt;
            // Any kind other than "playlist", or none, is read as an address provider.
            provider.kind = entry.value("kind", std::string()) == "playlist" ? OwnProviderKind::Playlist : OwnProviderKind::Address;
            provider.record = ServerModel::fromJson(entry.at("record"));
            // Addresses from a file someone handed over are web addresses: never a file or a share
            // of this machine's network, which a sign-in or a guide import would then open.
            provider.playlistAddress = QString::fromStdString(entry.value("playlist", std::string()));
            if (!provider.playlistAddress.isEmpty() && !isWebAddress(provider.playlistAddress))
                return std::nullopt;
            // Guides are a comma-separated list, filtered entry by entry: a web address followed
            // by a local path keeps the first and drops the second, while a bad playlist address
            // refuses the whole account.
            QStringList guides;
            for (const QString& guide : QString::fromStdString(entry.value("guide", std::string())).split(QLatin1Char(','), Qt::SkipEmptyParts))
                if (isWebAddress(guide.trimmed()))
                    guides << guide.trimmed();
            provider.guideAddress = guides.join(QLatin1Char(','));
            account.provider = std::move(provider);
        }
        return account;
    } catch (const std::exception&) {
        // Broken JSON and fields of the wrong type throw while being read; both end as "no
        // account" here, so nothing escapes to open().
        return std::nullopt;
    }
}

}  // namespace

QJsonObject seal(const Account& account, const QString& passphrase, QString* why)
{
    if (passphrase.size() < kMinPassphraseLength) {
        *why = tr("The passphrase is too short: use at least %1 characters").arg(kMinPassphraseLength);
        return {};
    }
    if (!sodiumReady()) {
        *why = tr("The account cannot be sealed: the crypto library did not start");
        return {};
    }
    // Salt and nonce are drawn afresh for each seal, so the same account and passphrase give a
    // different box every time.
    QByteArray salt(crypto_pwhash_SALTBYTES, '\0');
    randombytes_buf(salt.data(), size_t(salt.size()));
    QByteArray nonce(crypto_secretbox_NONCEBYTES, '\0');
    randombytes_buf(nonce.data(), size_t(nonce.size()));
    const qint64 ops = kSealOps;
    const qint64 memory = kSealMemory;
    QByteArray key = stretched(passphrase, salt, ops, memory);
    if (key.isEmpty()) {
        *why = tr("The account cannot be sealed: not enough memory");
        return {};
    }
    QByteArray plain = plainText(account);
    // The box is longer than the text by the authentication tag: 100 bytes of text make a box of
    // 116.
    QByteArray box(plain.size() + qsizetype(crypto_secretbox_MACBYTES), '\0');
    crypto_secretbox_easy(reinterpret_cast<unsigned char*>(box.data()), reinterpret_cast<const unsigned char*>(plain.constData()),
                          static_cast<unsigned long long>(plain.size()), reinterpret_cast<const unsigned char*>(nonce.constData()),
                          reinterpret_cast<const unsigned char*>(key.constData()));
    wipe(key);
    wipe(plain);
    return {{QStringLiteral("kdf"), QLatin1String(kKdf)},
            {QStringLiteral("ops"), double(ops)},
            {QStringLiteral("memory"), double(memory)},
            {QStringLiteral("salt"), QString::fromLatin1(salt.toBase64())},
            {QStringLiteral("nonce"), QString::fromLatin1(nonce.toBase64())},
            {QStringLiteral("box"), QString::fromLatin1(box.toBase64())}};
}

bool wellFormed(const QJsonObject& sealed)
{
    const QJsonValue ops = sealed.value(QStringLiteral("ops"));
    const QJsonValue memory = sealed.value(QStringLiteral("memory"));
    if (sealed.value(QStringLiteral("kdf")).toString() != QLatin1String(kKdf) || !ops.isDouble() || !memory.isDouble())
        return false;
    // Range and whole-number checks come before open() casts these doubles to integers, so the
    // cast changes nothing: 2 passes, 2.5 refused.
    if (ops.toDouble() < crypto_pwhash_OPSLIMIT_MIN || ops.toDouble() > kMaxOps || ops.toDouble() != std::floor(ops.toDouble()))
        return false;
    if (memory.toDouble() < crypto_pwhash_MEMLIMIT_MIN || memory.toDouble() > kMaxMemory || memory.toDouble() != std::floor(memory.toDouble()))
        return false;
    const QString box = sealed.value(QStringLiteral("box")).toString();
    // Measured on the text, before decoding: base64 spends 4 characters on 3 bytes, so 1 MiB comes
    // to 1398104 characters, just within the limit of 1398105.
    if (box.size() > kMaxSealedBytes * 4 / 3 + 4)
        return false;
    // libsodium reads salt and nonce by fixed length with no size passed, so they must match
    // exactly. The box must exceed its tag, which leaves at least one byte of text.
    return fromBase64(sealed.value(QStringLiteral("salt"))).size() == crypto_pwhash_SALTBYTES &&
           fromBase64(sealed.value(QStringLiteral("nonce"))).size() == crypto_secretbox_NONCEBYTES &&
           fromBase64(sealed.value(QStringLiteral("box"))).size() > qsizetype(crypto_secretbox_MACBYTES);
}

std::optional<Account> open(const QJsonObject& sealed, const QString& passphrase, QString* why)
{
    // Has to come first: the costs, sizes and the subtraction below are used unchecked after it.
    if (!wellFormed(sealed)) {
        *why = tr("The backup is damaged: its saved account cannot be read");
        return std::nullopt;
    }
    if (!sodiumReady()) {
        *why = tr("The account cannot be opened: the crypto library did not start");
        return std::nullopt;
    }
    const QByteArray salt = fromBase64(sealed.value(QStringLiteral("salt")));
    const QByteArray nonce = fromBase64(sealed.value(QStringLiteral("nonce")));
    const QByteArray box = fromBase64(sealed.value(QStringLiteral("box")));
    // Stretched with the costs the seal carries, not the current constants, as other costs would
    // give another key.
    QByteArray key = stretched(passphrase, salt, qint64(sealed.value(QStringLiteral("ops")).toDouble()),
                               qint64(sealed.value(QStringLiteral("memory")).toDouble()));
    if (key.isEmpty()) {
        *why = tr("The account cannot be opened: not enough memory");
        return std::nullopt;
    }
    QByteArray plain(box.size() - qsizetype(crypto_secretbox_MACBYTES), '\0');
    const int failed = crypto_secretbox_open_easy(
        reinterpret_cast<unsigned char*>(plain.data()), reinterpret_cast<const unsigned char*>(box.constData()),
        static_cast<unsigned long long>(box.size()), reinterpret_cast<const unsigned char*>(nonce.constData()),
        reinterpret_cast<const unsigned char*>(key.constData()));
    wipe(key);
    // The tag did not match. A wrong passphrase and an altered box look the same here, so both get
    // this reason.
    if (failed) {
        *why = tr("The passphrase does not open the saved account");
        return std::nullopt;
    }
    std::optional<Account> account = accountOf(plain);
    wipe(plain);
    if (!account)
        *why = tr("The backup is damaged: its saved account cannot be read");
    return account;
}

}  // namespace quorvel::SealedAccount
