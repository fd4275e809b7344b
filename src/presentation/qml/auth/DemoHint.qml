import QtQuick
import Quorvel

// In demo mode: what to type to sign in on the bundled demo panel.
Rectangle {
    id: box
    // The demo facts: { active, serverNumber, panelAddress, playlistAddress, username, password }.
    readonly property var demo: Shell.demo
    // The way of the sign-in form it helps with: "number", "address" or "playlist".
    property string way: "number"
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
        text: Shell.tr(box.way === "number" ? "demo_hint" : "demo_hint_" + box.way, Shell.language)
              .replace("{server}", box.demo.serverNumber)
              .replace("{address}", box.demo.panelAddress)
              .replace("{playlist}", box.demo.playlistAddress)
              .replace("{user}", box.demo.username)
              .replace("{password}", box.demo.password)
    }
}
