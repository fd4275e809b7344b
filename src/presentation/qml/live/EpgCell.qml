import QtQuick
import Quorvel

// A programme on the guide's timeline: title and times; the one on now tinted with the primary
// colour, the focused one framed. Past programmes the archive keeps carry a small replay mark.
Pressable {
    id: cell
    property var programme: ({})
    // The guide's clock (Unix seconds).
    property real now: 0
    accessibleName: cell.programme.title || ""
    readonly property bool isNow: cell.programme.start < cell.now && cell.now < cell.programme.end

    Rectangle {
        anchors.fill: parent
        anchors.rightMargin: 2
        radius: 6 * Shell.unit
        color: cell.isNow ? Qt.rgba(Shell.theme.primary.r, Shell.theme.primary.g, Shell.theme.primary.b, cell.activeFocus ? 0.45 : 0.25)
                          : cell.activeFocus ? "#2f3748" : "#1c212b"
        border.width: 1
        border.color: "#2c3240"
        FocusRing { shown: cell.activeFocus }
        clip: true
        // Positioned by anchors, not layouts: a guide shows hundreds of these.
        Text {
            id: title
            textFormat: Text.PlainText
            anchors { left: parent.left; right: parent.right; top: parent.top; margins: 6 * Shell.unit }
            text: cell.programme.title || "—"
            color: "white"; font.family: Shell.theme.fontFamily; font.pixelSize: 13 * Shell.scale; font.bold: true
            elide: Text.ElideRight; maximumLineCount: 1
            horizontalAlignment: Text.AlignLeft
        }
        Icon {
            id: replay
            anchors { left: title.left; top: title.bottom; topMargin: 2 }
            visible: cell.programme.archive === true
            name: visible ? "history" : ""
            size: 14
            width: visible ? implicitWidth : 0
            color: "#9aa3b5"
        }
        Text {
            textFormat: Text.PlainText
            anchors { left: replay.right; leftMargin: replay.visible ? 4 : 0; verticalCenter: replay.verticalCenter }
            text: cell.programme.time || ""
            color: "#9aa3b5"; font.family: Shell.theme.fontFamily; font.pixelSize: 11 * Shell.scale
        }
    }
}
