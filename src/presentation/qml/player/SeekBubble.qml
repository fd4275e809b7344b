import QtQuick
import Quorvel

// The bubble that counts repeated ±10 s presses: "+30 s" on the right, "−20 s" on the left.
Rectangle {
    id: bubble
    required property VideoCubit video
    visible: bubble.video.showSeekVisual
    width: 120 * Shell.unit
    height: 120 * Shell.unit
    radius: width / 2
    color: "#99000000"
    Column {
        anchors.centerIn: parent
        spacing: 4 * Shell.unit
        Icon {
            anchors.horizontalCenter: parent.horizontalCenter
            name: bubble.video.isSeekForward ? "fast_forward" : "fast_rewind"
            size: 36
        }
        Text {
            textFormat: Text.PlainText
            objectName: "seekBubbleText"
            anchors.horizontalCenter: parent.horizontalCenter
            text: (bubble.video.seekAccumulator > 0 ? "+" : "") + bubble.video.seekAccumulator + " s"
            color: "white"; font.family: Shell.theme.fontFamily; font.pixelSize: 18 * Shell.scale; font.bold: true
        }
    }
}
