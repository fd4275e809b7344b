import QtQuick
import Quorvel

// The browser's inline player: a 16:9 box with the preview's picture, a progress indicator
// until it comes, the failure when the channel does not play. Focused, a primary-coloured frame
// and glow; a tap or OK opens the full-screen player, left moves to the list.
Pressable {
    id: box
    property LivePreview preview
    property string channelName
    accessibleName: channelName
    region: "preview"
    readonly property bool hasFrame: video.hasFrame

    Rectangle {  // glow
        anchors.fill: parent
        anchors.margins: -5 * Shell.unit
        radius: 16 * Shell.unit
        color: "transparent"
        border.width: 5 * Shell.unit
        border.color: Qt.rgba(Shell.theme.primary.r, Shell.theme.primary.g, Shell.theme.primary.b, 0.3)
        visible: box.activeFocus
    }
    Rectangle {
        anchors.fill: parent
        radius: 12 * Shell.unit
        color: "black"
        clip: true
        FocusRing { shown: box.activeFocus }
        VideoView {
            id: video
            objectName: "previewVideo"
            anchors.fill: parent
            anchors.margins: 3
            player: box.preview
            visible: box.preview !== null && box.preview.state !== "failed"
        }
        LoadingWidget {
            anchors.centerIn: parent
            visible: box.preview !== null && box.preview.state !== "failed" && !(box.preview.state === "playing" && video.hasFrame)
        }
        Column {
            objectName: "previewFailed"
            anchors.centerIn: parent
            visible: box.preview !== null && box.preview.state === "failed"
            spacing: 8 * Shell.unit
            Icon { anchors.horizontalCenter: parent.horizontalCenter; name: "tv_off"; size: 48; color: "#9aa3b5" }
            Text {
                textFormat: Text.PlainText
                anchors.horizontalCenter: parent.horizontalCenter
                text: Shell.tr("channel_not_playing", Shell.language)
                color: "white"; font.family: Shell.theme.fontFamily; font.pixelSize: 15 * Shell.scale
            }
        }
        Rectangle {  // the channel's name over the picture's foot
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: 40 * Shell.unit
            gradient: Gradient {
                GradientStop { position: 0; color: "#00000000" }
                GradientStop { position: 1; color: "#cc000000" }
            }
            Text {
                textFormat: Text.PlainText
                anchors.verticalCenter: parent.verticalCenter
                x: 12 * Shell.unit
                width: parent.width - 24 * Shell.unit
                text: box.channelName
                color: "white"; font.family: Shell.theme.fontFamily; font.pixelSize: 14 * Shell.scale; font.bold: true
                elide: Text.ElideRight
                horizontalAlignment: Text.AlignLeft
            }
        }
    }
}
