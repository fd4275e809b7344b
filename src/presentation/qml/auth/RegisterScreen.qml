import QtQuick
import QtQuick.Layouts
import Quorvel

// "/register": user name and password for the chosen provider.
AppScreen {
    id: screen
    handlesBack: true
    RegisterController { id: register }

    function submit() {
        Shell.hideKeyboard()
        register.submit(username.text, password.text)
    }
    onBackRequested: register.back()

    RowLayout {
        id: header
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.margins: 24 * Shell.unit
        spacing: 16 * Shell.unit
        IconButton {
            objectName: "registerBack"
            icon: Shell.rightToLeft ? "arrow_forward" : "arrow_back"
            accessibleName: Shell.tr("back", Shell.language)
            onActivated: register.back()
        }
        Column {
            Layout.fillWidth: true
            Text { textFormat: Text.PlainText; text: Shell.tr("login", Shell.language); color: "white"; font.family: Shell.theme.fontFamily; font.pixelSize: 24 * Shell.scale; font.bold: true }
            Text {
                textFormat: Text.PlainText
                objectName: "providerName"
                text: register.providerName
                color: Shell.theme.secondary; font.family: Shell.theme.fontFamily; font.pixelSize: 16 * Shell.scale
            }
        }
    }
    GridLayout {
        anchors.top: header.bottom
        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.topMargin: 24 * Shell.unit
        columns: Shell.phone ? 1 : 2
        columnSpacing: 80 * Shell.unit
        BrandBlock { Layout.alignment: Qt.AlignCenter; visible: !Shell.phone }
        ColumnLayout {
            Layout.alignment: Qt.AlignVCenter
            Layout.preferredWidth: 400 * Shell.unit
            spacing: 18 * Shell.unit
            PremiumTvTextField {
                id: username
                objectName: "usernameField"
                Layout.fillWidth: true
                label: Shell.tr("username", Shell.language)
                initialFocus: true
                // On a keyboard, Enter moves on to the password, or sends the form once it is filled.
                onSubmitted: {
                    if (Shell.isTV)
                        return
                    if (password.text === "")
                        password.forceActiveFocus(Qt.TabFocusReason)
                    else
                        screen.submit()
                }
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
                enabled: !register.loading
                busy: register.loading
                onActivated: screen.submit()
            }
        }
    }
}
