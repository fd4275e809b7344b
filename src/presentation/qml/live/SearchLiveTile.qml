import QtQuick
import QtQuick.Layouts
import Quorvel

// A channel found by the live search: logo, name, chevron; focused, tinted and framed.
Pressable {
    id: tile
    property var item: ({})
    accessibleName: tile.item.name || ""
    implicitHeight: 68 * Shell.unit
    onActiveFocusChanged: if (activeFocus) FocusNav.scrollIntoView(tile, 8)

    Rectangle {
        anchors.fill: parent
        radius: 10 * Shell.unit
        color: tile.activeFocus ? Qt.rgba(Shell.theme.primary.r, Shell.theme.primary.g, Shell.theme.primary.b, 0.22) : "#1d222c"
        FocusRing { shown: tile.activeFocus }
        RowLayout {
            anchors.fill: parent
            anchors.margins: 8 * Shell.unit
            spacing: 12 * Shell.unit
            ChannelLogo {
                Layout.preferredWidth: 52 * Shell.unit
                Layout.preferredHeight: 52 * Shell.unit
                source: tile.item.image || ""
            }
            Text {
                textFormat: Text.PlainText
                Layout.fillWidth: true
                text: tile.item.name || ""
                color: "white"; font.family: Shell.theme.fontFamily; font.pixelSize: 16 * Shell.scale; font.bold: tile.activeFocus
                maximumLineCount: 1; elide: Text.ElideRight
                horizontalAlignment: Text.AlignLeft
            }
            Icon { name: Shell.rightToLeft ? "chevron_left" : "chevron_right"; color: "#9aa3b5" }
        }
    }
}
