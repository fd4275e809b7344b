#pragma once

#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>

namespace quorvel {

// The parental lock: a salted PIN digest, the failure count with its five-minute lockout, the
// 30-minute unlocked session, and the adult rules for items and categories.
class ParentalLock {
public:
    static constexpr int kMaxFailures = 5;
    static constexpr qint64 kLockoutMs = 300'000;
    static constexpr qint64 kSessionMs = 1'800'000;

    static bool isEnabled();
    static void setEnabled(bool value);
    static bool isPinSet();
    static void setPin(const QString& pin);
    static bool verify(const QString& pin);
    static int failedAttempts();
    static std::optional<std::chrono::milliseconds> lockoutRemaining();
    static void unlockSession();
    static bool isSessionUnlocked();
    static void lockSessionForTests();

    // Locked categories are listed by kind ("live", "movie", "series") and id, as "movie:3": the
    // kinds number their categories each on their own. Lists written before hold bare ids; such an
    // id still locks that category in every kind.
    static QStringList lockedIds();
    static bool isCategoryListed(const QStringList& locked, const QString& kind, const QString& id);
    // The settings' locked-categories sheet offers these.
    static void lockCategory(const QString& kind, const QString& id);
    static void unlockCategory(const QString& kind, const QString& id);

    static bool isCategoryLocked(const QString& kind, const QString& categoryId, const QString& categoryName);
    static bool isItemAdult(const QString& adultFlag, const QString& name);
    static bool shouldHideItem(const QString& adultFlag, const QString& name);
    static bool looksAdult(const QString& text);

    static QString hash(const QString& pin);
    static QString salt();

private:
    static void recordFailure();
    static void resetAttempts();
    static bool armed();
};

}  // namespace quorvel
