#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace quorvel {

// Protects secrets at rest (the provider password inside stored profiles). A protected value
// is "qsb1:<key source>:<base64url(nonce | ciphertext)>", sealed with libsodium's secretbox under
// a per-user key: from the desktop's Secret Service when one runs, else from a key file only the
// user can read. A value without the prefix is plain text from an older store and reads as is.
class SecretBox {
public:
    static constexpr const char* kPrefix = "qsb1:";

    static QString protect(const QString& plain);
    // The plain text; nullopt when the value is protected but cannot be opened (missing key,
    // tampered text).
    static std::optional<QString> reveal(const QString& stored);
    static bool isProtected(const QString& stored) { return stored.startsWith(QLatin1String(kPrefix)); }

    // Forgets the cached keys (tests switch data folders).
    static void resetKeys();
    static QString keyFilePath();
};

}  // namespace quorvel
