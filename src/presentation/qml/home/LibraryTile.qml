import QtQuick
import QtQuick.Layouts
import Quorvel

// A tile of the home screen's library block: an icon and its label.
Pressable {
    id: tile
    property string icon
    property string title

    Layout.fillWidth: true
    implicitHeight: 64 * Shell.unit
    accessibleName: tile.title
    Rectangle {
        anchors.fill: parent
        radius: 12 * Shell.unit
        color: tile.activeFocus ? "#2b3242" : "#1d222c"
        border.width: 1
        border.color: "#2f3542"
        FocusRing { shown: tile.activeFocus }
        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 14 * Shell.unit
            anchors.rightMargin: 14 * Shell.unit
            spacing: 10 * Shell.unit
            Icon { name: tile.icon; size: 26; color: Shell.theme.secondary }
            Text {
                textFormat: Text.PlainText
                Layout.fillWidth: true
                text: tile.title
                color: "white"
                font.family: Shell.theme.fontFamily
                font.pixelSize: 16 * Shell.scale
                font.bold: true
                elide: Text.ElideRight
                horizontalAlignment: Text.AlignLeft
            }
        }
    }
}
