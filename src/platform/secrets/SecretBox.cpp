// GLib's headers use "signals" as a name, which Qt defines as a macro: include them first.
#ifdef QUORVEL_HAVE_LIBSECRET
#include <libsecret/secret.h>
#endif

#include "platform/secrets/SecretBox.h"
#include "helpers/DebugLog.h"

#include "repository/locale/DataDirectory.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <sodium.h>

#include <mutex>


namespace quorvel {

namespace {

using Key = QByteArray;  // crypto_secretbox_KEYBYTES bytes

// Guards the three cache variables below; keyFor holds it while a key is loaded or created, so two
// threads cannot each create one.
std::mutex keyMutex;
std::optional<Key> fileKey;
std::optional<Key> keyringKey;
bool keyringTried = false;

bool sodiumReady()
{
    static const bool ready = sodium_init() >= 0;
    return ready;
}

// Reads the key file, or creates one only when none exists. Any failure gives nullopt and leaves
// an existing file untouched.
std::optional<Key> loadOrCreateFileKey()
{
    const QString path = SecretBox::keyFilePath();
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray key = file.readAll();
        // A file of the wrong size is refused rather than replaced, because a new key could not
        // open values sealed under the old one.
        if (key.size() == crypto_secretbox_KEYBYTES)
            return key;
        qCWarning(lcStorage) << "SecretBox: key file has the wrong size, cannot use it:" << path;
        return std::nullopt;
    }
    // The file is there but could not be opened, for instance for lack of permission; going on
    // would overwrite a key still in use.
    if (QFile::exists(path))
        return std::nullopt;
    Key key(crypto_secretbox_KEYBYTES, '\0');
    randombytes_buf(key.data(), size_t(key.size()));
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return std::nullopt;
    // Narrowed before the key bytes are written, so they are not readable by others even in the
    // temporary file.
    out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    out.write(key);
    // commit also fails when the write before it failed, so a key is returned only once it is
    // stored.
    if (!out.commit())
        return std::nullopt;
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return key;
}

#ifdef QUORVEL_HAVE_LIBSECRET
const SecretSchema* keyringSchema()
{
    static const SecretSchema schema = {
        "org.quorvel.SecretBox",
        SECRET_SCHEMA_NONE,
        {{"data_dir", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
        0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    };
    return &schema;
}

// Looks up the key filed under this data folder's path, or stores a new random one. Different data
// folders thus have different keys, and a moved folder no longer finds its own.
std::optional<Key> loadOrCreateKeyringKey()
{
    // Only talk to a Secret Service when a session bus is there to carry it.
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS") || qEnvironmentVariableIsSet("QUORVEL_NO_KEYRING"))
        return std::nullopt;
    const QByteArray dataDir = DataDirectory::path().toUtf8();
    GError* error = nullptr;
    gchar* stored = secret_password_lookup_sync(keyringSchema(), nullptr, &error, "data_dir", dataDir.constData(), nullptr);
    // A failed lookup is not the same as "no key stored": creating one here could replace a key
    // that exists.
    if (error) {
        g_error_free(error);
        return std::nullopt;
    }
    if (stored) {
        // The keyring stores text, so the key travels as base64; an entry that does not decode to
        // exactly the key size is refused, not overwritten.
        const auto decoded = QByteArray::fromBase64Encoding(QByteArray(stored), QByteArray::AbortOnBase64DecodingErrors);
        secret_password_free(stored);
        if (decoded && decoded.decoded.size() == crypto_secretbox_KEYBYTES)
            return decoded.decoded;
        return std::nullopt;
    }
    Key key(crypto_secretbox_KEYBYTES, '\0');
    randombytes_buf(key.data(), size_t(key.size()));
    const QByteArray encoded = key.toBase64();
    const gboolean ok = secret_password_store_sync(keyringSchema(), SECRET_COLLECTION_DEFAULT, "Quorvel profile key",
                                                   encoded.constData(), nullptr, &error, "data_dir", dataDir.constData(), nullptr);
    if (error) {
        g_error_free(error);
        return std::nullopt;
    }
    return ok ? std::optional<Key>(key) : std::nullopt;
}
#endif

// Gives the key for a source letter: 'k' is the keyring, anything else the key file. Keys are
// cached until resetKeys.
std::optional<Key> keyFor(char source)
{
    std::lock_guard lock(keyMutex);
    if (source == 'k') {
#ifdef QUORVEL_HAVE_LIBSECRET
        // The keyring is tried once, even if that fails, so later calls do not ask the service
        // again. A failed key file load is retried on the next call. Without libsecret the keyring
        // key stays empty.
        if (!keyringTried) {
            keyringTried = true;
            keyringKey = loadOrCreateKeyringKey();
        }
#endif
        return keyringKey;
    }
    if (!fileKey)
        fileKey = loadOrCreateFileKey();
    return fileKey;
}

}  // namespace

QString SecretBox::keyFilePath() { return QDir(DataDirectory::path()).filePath(QStringLiteral("secret.key")); }

void SecretBox::resetKeys()
{
    std::lock_guard lock(keyMutex);
    fileKey.reset();
    keyringKey.reset();
    keyringTried = false;
}

// Seals the text under the keyring key or, failing that, the file key, and records the letter used
// so that reveal picks the same one. An empty result means nothing could be sealed, since even an
// empty text gives a prefixed value.
QString SecretBox::protect(const QString& plain)
{
    if (!sodiumReady())
        return QString();
    char source = 'k';
    auto key = keyFor(source);
    if (!key) {
        source = 'f';
        key = keyFor(source);
    }
    if (!key)
        return QString();  // never fall back to storing the secret in the clear
    const QByteArray message = plain.toUtf8();
    // Layout is nonce, then authentication tag and ciphertext. With a 24-byte nonce and a 16-byte
    // tag, an 8-byte password takes 48 bytes, 64 characters in base64.
    QByteArray sealed(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + message.size(), '\0');
    auto* nonce = reinterpret_cast<unsigned char*>(sealed.data());
    // A fresh random nonce for each call: reusing one under the same key would break the
    // encryption. The same text therefore seals differently every time.
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES, reinterpret_cast<const unsigned char*>(message.constData()),
                          size_t(message.size()), nonce, reinterpret_cast<const unsigned char*>(key->constData()));
    return QLatin1String(kPrefix) + QLatin1Char(source) + QLatin1Char(':') +
           QString::fromLatin1(sealed.toBase64(QByteArray::Base64UrlEncoding));
}

std::optional<QString> SecretBox::reveal(const QString& stored)
{
    if (!isProtected(stored))
        return stored;
    const QString body = stored.mid(int(qstrlen(kPrefix)));
    // The body must start with one source letter and a colon, as in "k:".
    if (body.size() < 2 || body.at(1) != QLatin1Char(':') || !sodiumReady())
        return std::nullopt;
    const char source = body.at(0).toLatin1();
    const auto sealed = QByteArray::fromBase64Encoding(body.mid(2).toLatin1(),
                                                       QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
    // Guarantees room for nonce and tag, so the size computed for the message below cannot go
    // negative.
    if (!sealed || sealed.decoded.size() < int(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES))
        return std::nullopt;
    // No fallback to the other key: a value sealed with 'k' stays closed while the keyring is
    // unavailable.
    const auto key = keyFor(source);
    if (!key)
        return std::nullopt;
    const auto* nonce = reinterpret_cast<const unsigned char*>(sealed.decoded.constData());
    QByteArray message(sealed.decoded.size() - int(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES), '\0');
    // The tag is checked before decrypting, so a wrong key or altered text gives nullopt, never
    // garbled text.
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(message.data()), nonce + crypto_secretbox_NONCEBYTES,
                                   size_t(sealed.decoded.size()) - crypto_secretbox_NONCEBYTES, nonce,
                                   reinterpret_cast<const unsigned char*>(key->constData())) != 0)
        return std::nullopt;
    return QString::fromUtf8(message);
}

}  // namespace quorvel
