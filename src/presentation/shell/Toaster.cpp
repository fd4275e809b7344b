/*
 * Holds the one toast on show as a style and translated texts; an empty style means that nothing
 * is shown. The public show methods differ only in the style and in whether they pass a message.
 */
#include "presentation/shell/Toaster.h"

#include "main/Translations.h"

namespace quorvel {

Toaster& Toaster::instance()
{
    static Toaster toaster;
    return toaster;
}

void Toaster::showSuccessToast(const QString& titleKey) { show(QStringLiteral("success"), titleKey, {}); }

void Toaster::showWarningToast(const QString& titleKey, const QString& messageKey)
{
    show(QStringLiteral("failure"), titleKey, messageKey);
}

void Toaster::showSnackbar(const QString& titleKey, const QString& messageKey)
{
    show(QStringLiteral("plain"), titleKey, messageKey);
}

void Toaster::hide()
{
    if (style_.isEmpty())
        return;
    // Only the style is cleared, so the last texts and keys stay readable.
    style_.clear();
    emit changed();
}

void Toaster::show(const QString& style, const QString& titleKey, const QString& messageKey)
{
    // The current snackbar goes first: a new one replaces it.
    auto& t = Translations::instance();
    style_ = style;
    titleKey_ = titleKey;
    messageKey_ = messageKey;
    // Translated once, at this moment: a later change of language does not alter a toast already
    // shown.
    title_ = t.tr(titleKey);
    message_ = messageKey.isEmpty() ? QString() : t.tr(messageKey);
    ++serial_;
    emit changed();
}

}  // namespace quorvel
