import QtQuick
import Quorvel

// An avatar made from a name's initials on a colour of its own.
Rectangle {
    property string initials
    property color tint: "#455a64"
    width: 72 * Shell.unit
    height: width
    radius: width / 2
    color: tint
    Text {
        textFormat: Text.PlainText
        anchors.centerIn: parent
        text: parent.initials
        color: "white"
        font.family: Shell.theme.fontFamily
        font.pixelSize: parent.width * 0.4
        font.bold: true
    }
}
