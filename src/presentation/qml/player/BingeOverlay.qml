import QtQuick
import QtQuick.Layouts
import Quorvel

// The next episode, offered near the end of one: its picture and title, the countdown, and the
// "dismiss" and "play next" buttons ("play next" takes the focus on a TV).
Rectangle {
    id: overlay
    required property PlayerController player
    width: Math.min(360 * Shell.unit, parent ? parent.width - 32 * Shell.unit : 360)
    height: content.implicitHeight + 32 * Shell.unit
    radius: 16 * Shell.unit
    color: "#e0000000"
    border.width: 2
    border.color: Shell.theme.primary
    onVisibleChanged: if (visible && Shell.isTV) playNext.forceActiveFocus()

    ColumnLayout {
        id: content
        anchors.fill: parent
        anchors.margins: 16 * Shell.unit
        spacing: 10 * Shell.unit
        RowLayout {
            spacing: 10 * Shell.unit
            Rectangle {
                radius: 6 * Shell.unit
                color: Shell.theme.primary
                implicitWidth: badge.implicitWidth + 14 * Shell.unit
                implicitHeight: badge.implicitHeight + 6 * Shell.unit
                Text {
                    id: badge
                    textFormat: Text.PlainText
                    anchors.centerIn: parent
                    text: Shell.tr("up_next", Shell.language)
                    color: "white"; font.family: Shell.theme.fontFamily; font.pixelSize: 12 * Shell.scale; font.bold: true
                }
            }
            Text {
                textFormat: Text.PlainText
                objectName: "upNextCountdown"
                visible: overlay.player.upNextRemaining > 0
                text: Shell.tr("playing_in", Shell.language) + " " + overlay.player.upNextRemaining + "s"
                color: "white"; font.family: Shell.theme.fontFamily; font.pixelSize: 13 * Shell.scale
            }
        }
        RowLayout {
            spacing: 12 * Shell.unit
            CustomCachedNetworkImage {
                visible: overlay.player.upNextImage !== ""
                Layout.preferredWidth: 72 * Shell.unit
                Layout.preferredHeight: 54 * Shell.unit
                source: overlay.player.upNextImage
            }
            Text {
                textFormat: Text.PlainText
                objectName: "upNextTitle"
                Layout.fillWidth: true
                text: overlay.player.upNextTitle !== "" ? overlay.player.upNextTitle : Shell.tr("next_episode", Shell.language)
                color: "white"; font.family: Shell.theme.fontFamily; font.pixelSize: 15 * Shell.scale; font.bold: true
                wrapMode: Text.WordWrap; maximumLineCount: 2; elide: Text.ElideRight
                horizontalAlignment: Text.AlignLeft
            }
        }
        RowLayout {
            Layout.alignment: Qt.AlignRight
            spacing: 10 * Shell.unit
            TvButton {
                objectName: "dismissUpNext"
                text: Shell.tr("dismiss", Shell.language)
                region: "binge_overlay"
                onActivated: overlay.player.dismissUpNext()
            }
            TvButton {
                id: playNext
                objectName: "playNextButton"
                primary: true
                icon: "play_arrow"
                text: Shell.tr("play_next", Shell.language)
                region: "binge_overlay"
                onActivated: overlay.player.playNext()
            }
        }
    }
}
