#pragma once

#include "repository/models/DownloadModel.h"
#include "repository/models/UserModel.h"

#include <QCoro/QCoroTask>

#include <optional>
#include <vector>

namespace quorvel {

// A profile's download records in the "downloads" container: under "<user>_<server>-items", an
// array of JSON texts, one per record. Texts that cannot be read are kept as they are by every
// write, so a damaged record never takes the others with it.
class DownloadLocale {
public:
    static std::string getUserKey(const std::optional<UserModel>& profile);

    std::vector<DownloadModel> getDownloads() const;
    QCoro::Task<bool> saveDownloads(std::vector<DownloadModel> list) const;

    // The same for an explicit key (the background engine works on keys, not on the profile).
    static std::vector<DownloadModel> readList(const std::string& storageKey, bool* present = nullptr);
    static QCoro::Task<bool> writeList(std::string storageKey, std::vector<DownloadModel> list);
};

// The Wi-Fi-only preference ("download_wifi_only").
class DownloadPrefs {
public:
    static bool wifiOnly();
    static QCoro::Task<bool> setWifiOnly(bool value);
};

}  // namespace quorvel
