import QtQuick
import QtQuick.Layouts
import Quorvel

// A channel in the list beside the preview: its own number when the profile numbers channels,
// logo, name (bold when focused or previewed), a red heart for favourites; the channel previewed
// is filled, with a bar at its start and a speaker.
Pressable {
    id: tile
    property string name
    property string image
    property bool favourite: false
    property bool previewed: false
    property int number: 0
    accessibleName: tile.name
    implicitHeight: 60 * Shell.unit
    onActiveFocusChanged: if (activeFocus) FocusNav.scrollIntoView(tile, 6)

    Rectangle {
        anchors.fill: parent
        radius: 10 * Shell.unit
        color: tile.previewed ? Qt.rgba(Shell.theme.primary.r, Shell.theme.primary.g, Shell.theme.primary.b, 0.28)
                              : tile.activeFocus ? "#2a3140" : "#1a1e27"
        border.width: 1
        border.color: "#2c3240"
        // The channel playing is filled in the theme's colour with a bar at its start edge; the
        // focus is the ring every control has, so the two never look alike.
        Rectangle {
            objectName: "playingMark"
            visible: tile.previewed
            anchors.left: parent.left
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            anchors.margins: 6 * Shell.unit
            width: 5 * Shell.unit
            radius: width / 2
            color: Shell.theme.primary
        }
        FocusRing { shown: tile.activeFocus }
        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 10 * Shell.unit
            anchors.rightMargin: 10 * Shell.unit
            spacing: 10 * Shell.unit
            Text {
                objectName: "compactNumber"
                textFormat: Text.PlainText
                visible: tile.number > 0
                Layout.minimumWidth: 28 * Shell.unit
                text: tile.number
                color: "#b8bfcc"; font.family: Shell.theme.fontFamily; font.pixelSize: 13 * Shell.scale; font.bold: true
                horizontalAlignment: Text.AlignRight
            }
            ChannelLogo {
                Layout.preferredWidth: 40 * Shell.unit
                Layout.preferredHeight: 40 * Shell.unit
                source: tile.image
            }
            Text {
                textFormat: Text.PlainText
                Layout.fillWidth: true
                text: tile.name
                color: "white"; font.family: Shell.theme.fontFamily; font.pixelSize: 14 * Shell.scale
                font.bold: tile.activeFocus || tile.previewed
                wrapMode: Text.Wrap; maximumLineCount: 2; elide: Text.ElideRight
                horizontalAlignment: Text.AlignLeft
            }
            Icon { visible: tile.favourite; name: "favorite"; color: "#e53935"; size: 18 }
            Icon { visible: tile.previewed; name: "volume_up"; color: "white"; size: 20 }
        }
    }
}
