import QtQuick
import QtQuick.Layouts
import Quorvel

// The profile's downloads: live progress of the unfinished ones, their buttons, and the finished
// files to play without the provider.
AppScreen {
    id: screen
    objectName: "downloadsScreen"
    readonly property DownloadsController downloads: DownloadsController {}

    ColumnLayout {
        anchors.fill: parent
        spacing: 12 * Shell.unit
        AppScreenHeader {
            Layout.fillWidth: true
            title: Shell.tr("downloads", Shell.language)
            icon: "download"
            onBackActivated: screen.back()
        }
        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true
            LoadingWidget {
                anchors.centerIn: parent
                visible: screen.downloads.loading
            }
            EmptyHint {
                objectName: "noDownloads"
                anchors.centerIn: parent
                visible: !screen.downloads.loading && screen.downloads.count === 0
                icon: "download"
                textKey: "no_downloads_found"
            }
            ListView {
                id: list
                objectName: "downloadList"
                keyNavigationEnabled: false
                visible: !screen.downloads.loading
                anchors.fill: parent
                anchors.leftMargin: 24 * Shell.unit
                anchors.rightMargin: 24 * Shell.unit
                spacing: 12 * Shell.unit
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                model: screen.downloads.rows
                // qmllint disable unqualified
                delegate: DownloadItem {
                    width: list.width
                    controller: screen.downloads
                }
                // qmllint enable unqualified
            }
        }
    }
}
