import QtQuick
import QtQuick.Layouts
import Quorvel

// "/register-playlist": an M3U playlist by its address or as a file, with an optional guide
// (XMLTV) address; on the desktop and by remote alike.
AppScreen {
    id: screen
    handlesBack: true
    RegisterController { id: register }

    function submit() {
        Shell.hideKeyboard()
        register.submitPlaylist(source.text, guide.text)
    }
    onBackRequested: {
        if (Shell.keyboardVisible())
            Shell.hideKeyboard()
        else if (Shell.navigator.canPop)
            Shell.navigator.pop()
        else
            Shell.titleBar.close()
    }

    LanguageWidget {
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.margins: 24 * Shell.unit
    }
    LoadingWidget { anchors.centerIn: parent; visible: register.loading && Shell.isTV }
    Item {
        anchors.fill: parent
        anchors.topMargin: 56 * Shell.unit
        visible: !(register.loading && Shell.isTV)
        GridLayout {
            anchors.centerIn: parent
            columns: Shell.phone ? 1 : 2
            columnSpacing: 80 * Shell.unit
            rowSpacing: 24 * Shell.unit
            BrandBlock { Layout.alignment: Qt.AlignCenter; visible: !Shell.phone }
            ColumnLayout {
                Layout.preferredWidth: 480 * Shell.unit
                spacing: 16 * Shell.unit
                Text {
                    textFormat: Text.PlainText
                    text: Shell.tr("sign_in_playlist_title", Shell.language)
                    color: "white"; font.family: Shell.theme.fontFamily; font.pixelSize: 26 * Shell.scale; font.bold: true
                }
                PremiumTvTextField {
                    id: source
                    objectName: "playlistField"
                    Layout.fillWidth: true
                    label: Shell.tr("playlist_address", Shell.language)
                    initialFocus: true
                    onSubmitted: if (!Shell.isTV) screen.submit()
                }
                PremiumTvTextField {
                    id: guide
                    objectName: "guideField"
                    Layout.fillWidth: true
                    label: Shell.tr("guide_address", Shell.language)
                    onSubmitted: if (!Shell.isTV) screen.submit()
                }
                TvButton {
                    objectName: "addUserButton"
                    Layout.fillWidth: true
                    text: Shell.tr("login", Shell.language)
                    primary: true
                    enabled: !register.loading
                    busy: register.loading
                    onActivated: screen.submit()
                }
                DemoHint { Layout.fillWidth: true; way: "playlist" }
                SignInWayButtons { Layout.fillWidth: true; Layout.topMargin: 8 * Shell.unit; current: "playlist" }
            }
        }
    }
}
