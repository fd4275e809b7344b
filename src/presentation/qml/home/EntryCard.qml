import QtQuick
import Quorvel

// A large entry card of the home screen (live TV, movies, series): an icon, a title and a
// subtitle on a coloured face.
Pressable {
    id: entry
    property string icon
    property string title
    property string subtitle
    property color tint: Shell.theme.primary

    implicitHeight: 180 * Shell.unit
    accessibleName: entry.title
    Accessible.description: subtitle
    onActiveFocusChanged: if (activeFocus) FocusNav.scrollIntoView(entry, 16)
    Rectangle {
        anchors.fill: parent
        radius: 16 * Shell.unit
        scale: entry.activeFocus ? 1.03 : 1
        Behavior on scale { enabled: !Shell.reducedMotion; NumberAnimation { duration: 150 } }
        gradient: Gradient {
            GradientStop { position: 0; color: entry.tint }
            GradientStop { position: 1; color: Qt.darker(entry.tint, 2.2) }
        }
        FocusRing { shown: entry.activeFocus }
        Column {
            anchors.left: parent.left
            anchors.bottom: parent.bottom
            anchors.right: parent.right
            anchors.margins: 16 * Shell.unit
            spacing: 4 * Shell.unit
            Icon { name: entry.icon; size: 40; color: "white"; anchors.left: parent.left }
            Text {
                textFormat: Text.PlainText
                width: parent.width
                text: entry.title
                color: "white"
                font.family: Shell.theme.fontFamily
                font.pixelSize: 22 * Shell.scale
                font.bold: true
                elide: Text.ElideRight
                horizontalAlignment: Text.AlignLeft
            }
            Text {
                textFormat: Text.PlainText
                width: parent.width
                text: entry.subtitle
                color: "#e0e6f0"
                font.family: Shell.theme.fontFamily
                font.pixelSize: 14 * Shell.scale
                elide: Text.ElideRight
                horizontalAlignment: Text.AlignLeft
            }
        }
    }
}
