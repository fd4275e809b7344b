#pragma once

#include <QString>

namespace quorvel {

// The desktop's notification service: freedesktop notifications over D-Bus where a notification
// server runs; without one, notifications are skipped silently.
class DesktopNotifier {
public:
    virtual ~DesktopNotifier() = default;
    // A progress notification (bar of 100) that replaces the earlier one with the same tag.
    virtual void showProgress(const QString& tag, const QString& title, const QString& text, int percent);
    virtual void showMessage(const QString& tag, const QString& title, const QString& text);

    bool available() const;

private:
    unsigned replaceId(const QString& tag, unsigned id);
};

}  // namespace quorvel
