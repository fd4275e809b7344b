import QtQuick
import QtQuick.Layouts
import Quorvel

// The live player's controls: the channel's now and next programmes at the bottom, with how far
// the current one has run, and the recent channels' button (minimising is at the top).
Item {
    id: controls
    required property PlayerController player
    required property LiveChannelInfo info
    signal zapListRequested()
    implicitHeight: 120 * Shell.unit

    function focusFirst() { zapButton.forceActiveFocus() }

    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            GradientStop { position: 0; color: "#00000000" }
            GradientStop { position: 1; color: "#e0000000" }
        }
    }
    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 24 * Shell.unit
        anchors.rightMargin: 24 * Shell.unit
        anchors.bottomMargin: 14 * Shell.unit
        spacing: 16 * Shell.unit
        ColumnLayout {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignBottom
            spacing: 4 * Shell.unit
            RowLayout {
                visible: controls.info.nowTitle !== ""
                spacing: 8 * Shell.unit
                Text {
                    textFormat: Text.PlainText
                    text: Shell.tr("now", Shell.language)
                    color: Shell.theme.primary; font.family: Shell.theme.fontFamily; font.pixelSize: 13 * Shell.scale; font.bold: true
                }
                Text {
                    textFormat: Text.PlainText
                    objectName: "nowTitle"
                    Layout.fillWidth: true
                    text: controls.info.nowTitle + "  ·  " + controls.info.nowTime
                    color: "white"; font.family: Shell.theme.fontFamily; font.pixelSize: 16 * Shell.scale; font.bold: true
                    elide: Text.ElideRight
                    horizontalAlignment: Text.AlignLeft
                }
            }
            Rectangle {  // how far the programme has run
                visible: controls.info.nowTitle !== ""
                Layout.fillWidth: true
                height: 3 * Shell.unit
                radius: height / 2
                color: "#44ffffff"
                Rectangle {
                    width: parent.width * Math.max(0, Math.min(1, controls.info.nowProgress))
                    height: parent.height
                    radius: parent.radius
                    color: Shell.theme.primary
                }
            }
            RowLayout {
                visible: controls.info.nextTitle !== ""
                spacing: 8 * Shell.unit
                Text {
                    textFormat: Text.PlainText
                    text: Shell.tr("next_programme", Shell.language)
                    color: "#9aa3b5"; font.family: Shell.theme.fontFamily; font.pixelSize: 13 * Shell.scale; font.bold: true
                }
                Text {
                    textFormat: Text.PlainText
                    objectName: "nextTitle"
                    Layout.fillWidth: true
                    text: controls.info.nextTitle + "  ·  " + controls.info.nextTime
                    color: "#d0d4dc"; font.family: Shell.theme.fontFamily; font.pixelSize: 14 * Shell.scale
                    elide: Text.ElideRight
                    horizontalAlignment: Text.AlignLeft
                }
            }
        }
        IconButton {
            id: zapButton
            objectName: "recentChannelsButton"
            Layout.alignment: Qt.AlignBottom
            icon: "history"
            accessibleName: Shell.tr("recent_channels", Shell.language)
            onActivated: controls.zapListRequested()
        }
    }
}
