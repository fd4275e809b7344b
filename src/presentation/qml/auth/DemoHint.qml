import QtQuick
import Quorvel

// In demo mode: what to type to sign in on the bundled demo panel.
Rectangle {
    id: box
    // The demo facts: { active, serverNumber, username, password }.
    readonly property var demo: Shell.demo
    objectName: "demoHint"
    visible: box.demo.active
    radius: 10
    color: "#1a2b3c"
    border.color: Shell.theme.secondary
    implicitHeight: hint.implicitHeight + 20 * Shell.unit
    implicitWidth: 360 * Shell.unit
    Text {
        id: hint
        textFormat: Text.PlainText
        anchors.fill: parent
        anchors.margins: 10 * Shell.unit
        wrapMode: Text.WordWrap
        color: "white"
        font.family: Shell.theme.fontFamily
        font.pixelSize: 15 * Shell.scale
        text: Shell.tr("demo_hint", Shell.language)
              .replace("{server}", box.demo.serverNumber)
              .replace("{user}", box.demo.username)
              .replace("{password}", box.demo.password)
    }
}
