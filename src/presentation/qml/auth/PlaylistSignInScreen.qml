import QtQuick
import QtQuick.Dialogs
import QtQuick.Layouts
import Quorvel

// "/register-playlist": an M3U playlist by its address or as a file, with an optional guide
// (XMLTV) address; on the desktop and by remote alike. The desktop also offers a file chooser.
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
    TvButton {
        id: chooseFile
        objectName: "chooseFileButton"
        Layout.fillWidth: true
        visible: !Shell.isTV
        icon: "folder_open"
        text: Shell.tr("choose_playlist_file", Shell.language)
        onActivated: chooser.open()
    }
    FileDialog {
        id: chooser
        objectName: "playlistFileDialog"
        title: Shell.tr("choose_playlist_file", Shell.language)
        fileMode: FileDialog.OpenFile
        currentFolder: register.homeFolder
        nameFilters: ["M3U (*.m3u *.m3u8)", "* (*)"]
        // The field shows the path; the sign-in takes it as it takes a typed one.
        onAccepted: {
            const chosen = selectedFile.toString()
            source.text = chosen.startsWith("file://") ? decodeURIComponent(chosen.substring(7)) : chosen
            source.forceActiveFocus()
        }
        // Given up: the button that opened it has the focus again.
        onRejected: chooseFile.forceActiveFocus()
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
