import QtQuick
import QtQuick.Layouts
import Quorvel

// One programme in a channel's sheet: a "now" badge (and tint) on the one on now, the times, the
// title and up to three lines of description. Past programmes the archive keeps can be played;
// one not ended yet can be recorded ("Record"), or says it is kept ("Scheduled").
Pressable {
    id: card
    property var programme: ({})
    readonly property bool playable: card.programme.archive === true
    readonly property bool recordable: !card.playable && card.programme.recordable === true && card.programme.recordingKept !== true
    accessibleName: card.programme.title || ""
    enabled: card.playable || card.programme.recordable === true
    activeFocusOnTab: card.enabled
    implicitHeight: content.implicitHeight + 20 * Shell.unit
    onActiveFocusChanged: if (activeFocus) FocusNav.scrollIntoView(card, 6)

    Rectangle {
        anchors.fill: parent
        radius: 10 * Shell.unit
        readonly property bool isNow: card.programme.now === true
        color: isNow ? Qt.rgba(Shell.theme.primary.r, Shell.theme.primary.g, Shell.theme.primary.b, 0.18)
                     : card.activeFocus ? "#2a3140" : "#1a1e27"
        border.width: isNow ? 2 : 0
        border.color: Shell.theme.primary
        FocusRing { shown: card.activeFocus }
        ColumnLayout {
            id: content
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.margins: 10 * Shell.unit
            spacing: 4 * Shell.unit
            RowLayout {
                spacing: 8 * Shell.unit
                Rectangle {
                    visible: card.programme.now === true
                    radius: 4 * Shell.unit
                    color: Shell.theme.primary
                    implicitWidth: nowLabel.implicitWidth + 10 * Shell.unit
                    implicitHeight: nowLabel.implicitHeight + 4 * Shell.unit
                    Text {
                        id: nowLabel
                        textFormat: Text.PlainText
                        anchors.centerIn: parent
                        text: Shell.tr("now", Shell.language)
                        color: "white"; font.family: Shell.theme.fontFamily; font.pixelSize: 11 * Shell.scale; font.bold: true
                    }
                }
                Text {
                    textFormat: Text.PlainText
                    text: card.programme.time || ""
                    color: "#b8bfcc"; font.family: Shell.theme.fontFamily; font.pixelSize: 13 * Shell.scale
                }
                Item { Layout.fillWidth: true }
                Row {
                    visible: card.playable
                    spacing: 4 * Shell.unit
                    Icon { name: "history"; size: 18; color: Shell.theme.primary }
                    Text {
                        textFormat: Text.PlainText
                        text: Shell.tr("play_from_archive", Shell.language)
                        color: Shell.theme.primary; font.family: Shell.theme.fontFamily; font.pixelSize: 12 * Shell.scale
                    }
                }
                Row {
                    objectName: "recordMark"
                    visible: !card.playable && card.programme.recordable === true
                    spacing: 4 * Shell.unit
                    readonly property color tint: card.recordable ? "#e5534b" : "#9aa3b5"
                    Icon { name: "fiber_manual_record"; size: 16; color: parent.tint }
                    Text {
                        textFormat: Text.PlainText
                        text: Shell.tr(card.recordable ? "record" : "rec_scheduled", Shell.language)
                        color: parent.tint; font.family: Shell.theme.fontFamily; font.pixelSize: 12 * Shell.scale
                    }
                }
            }
            Text {
                textFormat: Text.PlainText
                Layout.fillWidth: true
                text: card.programme.title || "—"
                color: "white"; font.family: Shell.theme.fontFamily; font.pixelSize: 15 * Shell.scale; font.bold: true
                elide: Text.ElideRight
                horizontalAlignment: Text.AlignLeft
            }
            Text {
                textFormat: Text.PlainText
                Layout.fillWidth: true
                visible: text !== ""
                text: card.programme.summary || ""
                color: "#9aa3b5"; font.family: Shell.theme.fontFamily; font.pixelSize: 13 * Shell.scale
                wrapMode: Text.Wrap; maximumLineCount: 3; elide: Text.ElideRight
                horizontalAlignment: Text.AlignLeft
            }
        }
    }
}
