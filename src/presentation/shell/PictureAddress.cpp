/*
 * Turns picture paths that are relative to the panel into full addresses, and finds the signed-in
 * profile's panel to serve as the base.
 */
#include "presentation/shell/PictureAddress.h"

#include "repository/locale/LocaleApi.h"

#include <QUrl>

namespace quorvel {

QString panelBase()
{
    const auto user = LocaleApi::getUser();
    if (!user || !user->serverInfo || !user->serverInfo->serverUrl())
        return {};
    return QString::fromStdString(*user->serverInfo->serverUrl());
}

QString pictureAddress(const QString& image, const QString& base)
{
    if (image.startsWith(QLatin1Char('/')) && !image.startsWith(QLatin1String("//")) && !base.isEmpty())
        return QUrl(base).resolved(QUrl(image)).toString();
    return image;
}

}  // namespace quorvel
