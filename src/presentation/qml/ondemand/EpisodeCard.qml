import QtQuick
import QtQuick.Layouts
import Quorvel

// An episode: its picture with the progress mark (a check once 90 % is watched, else a bar),
// the title, two lines of plot, the length, and the play and download buttons.
Pressable {
    id: card
    property var item: ({})
    property real thumbWidth: 140 * Shell.unit
    signal play()
    signal download()
    accessibleName: card.item.title || ""
    implicitHeight: Math.max(thumb.height, info.implicitHeight) + 20 * Shell.unit
    onActivated: card.play()
    onActiveFocusChanged: if (activeFocus) FocusNav.scrollIntoView(card, 10)

    Rectangle {
        anchors.fill: parent
        radius: 12 * Shell.unit
        color: card.activeFocus ? "#2c3444" : "#cc161a22"
        FocusRing { shown: card.activeFocus }
    }
    RowLayout {
        anchors.fill: parent
        anchors.margins: 10 * Shell.unit
        spacing: 14 * Shell.unit
        Item {
            id: thumb
            Layout.preferredWidth: card.thumbWidth
            Layout.preferredHeight: card.thumbWidth * 0.5625
            Layout.alignment: Qt.AlignTop
            CustomCachedNetworkImage {
                anchors.fill: parent
                source: card.item.image || ""
                placeholderIcon: "video_library"
                decodeWidth: Math.ceil(width * Screen.devicePixelRatio)
            }
            Rectangle {
                objectName: "watchedBadge"
                visible: card.item.mark === "watched"
                anchors.right: parent.right
                anchors.top: parent.top
                anchors.margins: 4 * Shell.unit
                width: 24 * Shell.unit; height: width; radius: width / 2
                color: "#2ECC71"
                Icon { anchors.centerIn: parent; name: "check"; size: 16; color: "white" }
            }
            Rectangle {
                objectName: "progressBar"
                visible: card.item.mark === "progress"
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                height: 3
                color: "#66ffffff"
                Rectangle { width: parent.width * (card.item.progress || 0); height: parent.height; color: Shell.theme.primary }
            }
        }
        ColumnLayout {
            id: info
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop
            spacing: 4 * Shell.unit
            Text {
                textFormat: Text.PlainText
                objectName: "episodeTitle"
                Layout.fillWidth: true
                text: card.item.title || ""
                color: "white"; font.family: Shell.theme.fontFamily; font.pixelSize: 16 * Shell.scale; font.bold: true
                elide: Text.ElideRight
                horizontalAlignment: Text.AlignLeft
            }
            Text {
                textFormat: Text.PlainText
                Layout.fillWidth: true
                visible: (card.item.plot || "") !== ""
                text: card.item.plot || ""
                color: "#b8bfcc"; font.family: Shell.theme.fontFamily; font.pixelSize: 13 * Shell.scale
                wrapMode: Text.WordWrap; maximumLineCount: 2; elide: Text.ElideRight
                horizontalAlignment: Text.AlignLeft
            }
            RowLayout {
                spacing: 8 * Shell.unit
                Icon { name: "schedule"; size: 16; color: "#9aa3b5" }
                Text {
                    textFormat: Text.PlainText
                    text: card.item.duration || "—"
                    color: "#9aa3b5"; font.family: Shell.theme.fontFamily; font.pixelSize: 12 * Shell.scale
                }
                Item { Layout.fillWidth: true }
                IconButton {
                    objectName: "episodePlay"
                    icon: "play_circle"
                    accessibleName: Shell.tr("play", Shell.language)
                    enabled: card.item.playable === true
                    onActivated: card.play()
                }
                IconButton {
                    objectName: "episodeDownload"
                    icon: card.item.downloaded ? "check_circle" : "download"
                    accessibleName: Shell.tr("download", Shell.language)
                    enabled: card.item.playable === true
                    onActivated: card.download()
                }
            }
        }
    }
}
