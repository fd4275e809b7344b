import QtQuick
import Quorvel

// In demo mode: what to type to sign in on the bundled demo panel.
Rectangle {
    objectName: "demoHint"
    visible: Shell.demo.active
    radius: 10
    color: "#1a2b3c"
    border.color: Shell.theme.secondary
    implicitHeight: hint.implicitHeight + 20 * Shell.unit
    implicitWidth: 360 * Shell.unit
    Text {
        id: hint
        anchors.fill: parent
        anchors.margins: 10 * Shell.unit
        wrapMode: Text.WordWrap
        color: "white"
        font.family: Shell.theme.fontFamily
        font.pixelSize: 15 * Shell.scale
        text: Shell.tr("demo_hint", Shell.language)
              .replace("{server}", Shell.demo.serverNumber)
              .replace("{user}", Shell.demo.username)
              .replace("{password}", Shell.demo.password)
    }
}
