import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quorvel

// The on-demand player's controls at the bottom: the progress bar (dragging seeks when let go),
// the times, back 10 s, play or pause, forward 10 s.
Item {
    id: controls
    required property PlayerController player
    readonly property VideoCubit video: controls.player.video as VideoCubit
    implicitHeight: 130 * Shell.unit
    // Time runs left to right and the seek buttons keep their places in every language.
    LayoutMirroring.enabled: false
    LayoutMirroring.childrenInherit: true

    function focusPlay() { playPause.forceActiveFocus() }

    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            GradientStop { position: 0; color: "#00000000" }
            GradientStop { position: 1; color: "#d9000000" }
        }
    }
    ColumnLayout {
        anchors.fill: parent
        anchors.leftMargin: 24 * Shell.unit
        anchors.rightMargin: 24 * Shell.unit
        anchors.bottomMargin: 12 * Shell.unit
        spacing: 4 * Shell.unit
        Item { Layout.fillHeight: true }
        RowLayout {
            Layout.fillWidth: true
            spacing: 12 * Shell.unit
            Text {
                objectName: "positionText"
                text: controls.player.clockText(controls.video.position)
                color: "white"; font.family: Shell.theme.fontFamily; font.pixelSize: 13 * Shell.scale
            }
            Slider {
                id: bar
                objectName: "seekBar"
                Layout.fillWidth: true
                from: 0
                to: Math.max(1, controls.video.duration)
                enabled: controls.video.duration > 0
                focusPolicy: Qt.NoFocus
                value: controls.video.position
                onPressedChanged: {
                    if (pressed)
                        controls.player.dragStarted()
                    else
                        controls.player.dragEnded(bar.value)
                }
                onMoved: controls.player.draggedTo(bar.value)
            }
            Text {
                objectName: "durationText"
                text: controls.video.duration > 0 ? controls.player.clockText(controls.video.duration) : "--:--"
                color: "white"; font.family: Shell.theme.fontFamily; font.pixelSize: 13 * Shell.scale
            }
        }
        RowLayout {
            Layout.alignment: Qt.AlignHCenter
            spacing: 24 * Shell.unit
            IconButton {
                objectName: "rewindButton"
                icon: "replay_10"
                accessibleName: Shell.tr("rewind", Shell.language)
                onActivated: controls.player.seekRelative(-10)
            }
            IconButton {
                id: playPause
                objectName: "playPauseButton"
                icon: controls.video.isPlaying ? "pause" : "play_arrow"
                accessibleName: Shell.tr(controls.video.isPlaying ? "pause" : "play", Shell.language)
                onActivated: controls.player.togglePlay()
            }
            IconButton {
                objectName: "forwardButton"
                icon: "forward_10"
                accessibleName: Shell.tr("forward", Shell.language)
                onActivated: controls.player.seekRelative(10)
            }
        }
    }
}
