import QtQuick
import Quorvel

// "/": shows the loading indicator while deciding where this start leads.
AppScreen {
    id: screen
    SplashController { id: splash }
    Column {
        anchors.centerIn: parent
        spacing: 24 * Shell.unit
        Icon { name: "live_tv"; size: 96; color: Shell.theme.primary; anchors.horizontalCenter: parent.horizontalCenter }
        LoadingWidget { anchors.horizontalCenter: parent.horizontalCenter }
    }
    Component.onCompleted: Qt.callLater(() => splash.start(screen.width)) // qmllint disable type
}
