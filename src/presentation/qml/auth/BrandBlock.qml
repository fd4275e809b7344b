import QtQuick
import Quorvel

// The logo area and the program's title on the sign-in screens.
Column {
    spacing: 12 * Shell.unit
    Rectangle {
        width: 112 * Shell.unit; height: width; radius: width / 2
        color: Shell.theme.primary
        anchors.horizontalCenter: parent.horizontalCenter
        Icon { anchors.centerIn: parent; name: "live_tv"; size: 60; color: "white" }
    }
    Text {
        textFormat: Text.PlainText
        text: "Quorvel Hub"
        color: "white"; font.family: Shell.theme.fontFamily; font.pixelSize: 32 * Shell.scale; font.bold: true
        anchors.horizontalCenter: parent.horizontalCenter
    }
}
