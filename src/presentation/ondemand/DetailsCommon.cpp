/*
 * Turns optional panel texts into values a screen can bind, and checks or starts downloads through
 * the app's download cubit. Nothing is stored here: the logo and download functions read the
 * session or the cubit again at each call. Picture lists go through the single-picture function,
 * so both drop blanks by one rule.
 */
#include "presentation/ondemand/DetailsCommon.h"

#include "core/ErrorZone.h"
#include "logic/ondemand/SeasonEpisodes.h"
#include "logic/cubits/DownloadCubit.h"
#include "main/MyApp.h"
#include "presentation/shell/PictureAddress.h"
#include "presentation/shell/Toaster.h"
#include "repository/api/ServerSession.h"

#include <algorithm>

namespace quorvel::details {

QString picture(const std::optional<std::string>& address)
{
    const QString value = presentText(address);
    return value.isEmpty() ? QString() : pictureAddress(value);
}

QVariantList pictures(const std::vector<std::string>& addresses)
{
    QVariantList list;
    for (const auto& address : addresses)
        if (const QString p = picture(address); !p.isEmpty())
            list.append(p);
    return list;
}

// Blank text such as two spaces becomes the dash; other text is returned untrimmed.
QString factValue(const QString& value) { return value.trimmed().isEmpty() ? QStringLiteral("—") : value; }

QString serverLogo()
{
    const auto& server = ServerSession::instance().server();
    return server && server->icon ? QString::fromStdString(*server->icon) : QString();
}

bool isDownloaded(const QString& id)
{
    const std::string key = id.toStdString();
    const auto& downloads = MyApp::instance().downloadCubit().state().downloads;
    // Only the id is compared, so an entry counts whatever else its record says.
    return std::any_of(downloads.begin(), downloads.end(), [&](const auto& d) { return d.id == key; });
}

void startDownload(const QString& id, const QString& image, const QString& title, const QString& type, const QString& url)
{
    auto& toaster = Toaster::instance();
    // The server's ban is tested first, so when both refusals hold only its warning is shown.
    if (DownloadCubit::isBlockedByServer()) {
        toaster.showWarningToast(QStringLiteral("download_disabled"), QStringLiteral("download_disabled_hint"));
        return;
    }
    if (DownloadCubit::isBlockedByWifiOnly()) {
        toaster.showWarningToast(QStringLiteral("download_wifi_only"), QStringLiteral("download_blocked_cellular"));
        return;
    }
    runDetached(MyApp::instance().downloadCubit().startDownload(id, image, title, type, url));
}

}  // namespace quorvel::details
