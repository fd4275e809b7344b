import QtQuick
import QtQuick.Layouts
import Quorvel

// "/register-tv": server number and credentials on one screen, for the remote control.
AppScreen {
    id: screen
    RegisterController { id: register }

    function submit() {
        Shell.hideKeyboard()
        register.submitTv(serverNumber.text, username.text, password.text)
    }

    LanguageWidget {
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.margins: 24 * Shell.unit
    }
    LoadingWidget { anchors.centerIn: parent; visible: register.loading }
    RowLayout {
        anchors.centerIn: parent
        visible: !register.loading
        spacing: 96 * Shell.unit
        BrandBlock { Layout.alignment: Qt.AlignVCenter }
        ColumnLayout {
            Layout.preferredWidth: 440 * Shell.unit
            spacing: 16 * Shell.unit
            Text { textFormat: Text.PlainText; text: Shell.tr("login", Shell.language); color: "white"; font.family: Shell.theme.fontFamily; font.pixelSize: 26 * Shell.scale; font.bold: true }
            PremiumTvTextField {
                id: serverNumber
                objectName: "serverNumberField"
                Layout.fillWidth: true
                label: Shell.tr("server_number", Shell.language)
                numeric: true
                initialFocus: true
            }
            PremiumTvTextField {
                id: username
                objectName: "usernameField"
                Layout.fillWidth: true
                label: Shell.tr("username", Shell.language)
            }
            PremiumTvTextField {
                id: password
                objectName: "passwordField"
                Layout.fillWidth: true
                label: Shell.tr("password", Shell.language)
                password: true
                onSubmitted: screen.submit()
            }
            HostPicker {
                Layout.fillWidth: true
                visible: register.hostPickerVisible
                controller: register
            }
            TvButton {
                objectName: "addUserButton"
                Layout.fillWidth: true
                text: Shell.tr("add_user", Shell.language)
                primary: true
                onActivated: screen.submit()
            }
            DemoHint { Layout.fillWidth: true }
            SignInWayButtons { Layout.fillWidth: true; Layout.topMargin: 8 * Shell.unit; current: "number" }
        }
    }
}
