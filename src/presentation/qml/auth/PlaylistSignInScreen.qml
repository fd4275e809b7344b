import QtQuick
import QtQuick.Layouts
import Quorvel

// "/register-playlist": an M3U playlist by its address or as a file, with an optional guide
// (XMLTV) address; on the desktop and by remote alike.
SignInFormScreen {
    id: screen
    title: Shell.tr("sign_in_playlist_title", Shell.language)
    busy: register.loading
    formWidth: 480

    function submit() {
        Shell.hideKeyboard()
        register.submitPlaylist(source.text, guide.text)
    }

    RegisterController { id: register }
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
