import QtQuick
import Quorvel

// Where a route leads whose screen is not part of this build yet. It says so plainly.
AppScreen {
    id: screen
    Column {
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 640 * Shell.unit)
        spacing: 18 * Shell.unit
        Icon { name: "construction"; size: 72; color: Shell.theme.secondary; anchors.horizontalCenter: parent.horizontalCenter }
        Text {
            textFormat: Text.PlainText
            objectName: "notBuiltText"
            width: parent.width
            text: Shell.tr("screen_not_built", Shell.language)
            color: "white"; font.family: Shell.theme.fontFamily; font.pixelSize: 22 * Shell.scale; font.bold: true
            horizontalAlignment: Text.AlignHCenter; wrapMode: Text.WordWrap
        }
        Text {
            textFormat: Text.PlainText
            width: parent.width
            text: screen.route
            color: "#b8bfcc"; font.family: Shell.theme.fontFamily; font.pixelSize: 16 * Shell.scale
            horizontalAlignment: Text.AlignHCenter
        }
        // The way on from a home that is not there yet: the built account screens.
        Row {
            visible: screen.route === "/welcome"
            spacing: 16 * Shell.unit
            anchors.horizontalCenter: parent.horizontalCenter
            TvButton {
                objectName: "openAccountInfo"
                text: Shell.tr("account_info", Shell.language); icon: "person"
                onActivated: Shell.navigator.push("/account-info")
            }
            TvButton {
                objectName: "openManageUsers"
                text: Shell.tr("manage_users", Shell.language); icon: "group"
                onActivated: manageUsers.open()
            }
        }
        TvButton {
            objectName: "notBuiltBack"
            anchors.horizontalCenter: parent.horizontalCenter
            text: Shell.tr(Shell.navigator.canPop ? "back" : "restart", Shell.language)
            icon: Shell.navigator.canPop ? "arrow_back" : "refresh"
            initialFocus: true
            onActivated: Shell.navigator.canPop ? Shell.navigator.pop() : Shell.restart()
        }
    }
    ManageUsersDialog { id: manageUsers }
}
