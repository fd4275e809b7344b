#pragma once

#include <QString>

#include <functional>

namespace quorvel {

// What the PIN dialog does when the user confirms: check mode verifies the PIN under the lockout
// rules, set mode stores a new one. The dialog shows `error` (already translated) or closes.
class PinEntry {
public:
    using Translate = std::function<QString(const QString& key)>;

    struct Outcome {
        bool close = false;       // the dialog closes with true
        QString errorKey;         // "pin_locked_for", "pin_min_length", "pin_mismatch", "pin_incorrect"
        int lockedMinutes = 0;    // with "pin_locked_for"
        bool clearField = false;  // a wrong PIN empties the field and gives it the focus again
        QString error(const Translate& translate) const;
    };

    static constexpr int kMinLength = 4;
    static constexpr int kMaxLength = 8;

    static Outcome submit(bool setMode, const QString& first, const QString& second);
};

}  // namespace quorvel
