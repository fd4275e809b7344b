import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quorvel

// The on-demand player's controls at the bottom: the progress bar (dragging seeks when let go),
// the times, back 10 s, play or pause, forward 10 s. With a remote the bar is one focus target:
// Select starts seek mode, where left and right step back and forward, and Back, Up or Down end
// it.
Item {
    id: controls
    required property PlayerController player
    readonly property VideoCubit video: controls.player.video as VideoCubit
    implicitHeight: 130 * Shell.unit
    // Time runs left to right and the seek buttons keep their places in every language.
    LayoutMirroring.enabled: false
    LayoutMirroring.childrenInherit: true

    function focusPlay() { playPause.forceActiveFocus() }
    property bool seekMode: false
    // Where the arrows move the focus from the bar (the slider would move its handle instead).
    property Item focusScope: null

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
        Text {
            textFormat: Text.PlainText
            objectName: "seekHint"
            Layout.alignment: Qt.AlignHCenter
            visible: bar.activeFocus && !controls.seekMode
            text: "Press Select to Seek"
            color: "white"; font.family: Shell.theme.fontFamily; font.pixelSize: 13 * Shell.scale
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 12 * Shell.unit
            Text {
                textFormat: Text.PlainText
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
                activeFocusOnTab: true
                readonly property bool focusTarget: Shell.isTV
                value: Math.max(from, Math.min(to, controls.video.position))
                onActiveFocusChanged: if (!activeFocus) controls.seekMode = false
                Keys.onPressed: (event) => {
                    if (FocusNav.isOkKey(event.key, false)) {
                        controls.seekMode = !controls.seekMode
                        event.accepted = true
                    } else if (controls.seekMode && (event.key === Qt.Key_Left || event.key === Qt.Key_Right)) {
                        // Left is back in time in every language.
                        controls.player.seekRelative(event.key === Qt.Key_Right ? 10 : -10)
                        event.accepted = true
                    } else if (controls.seekMode && (event.key === Qt.Key_Escape || event.key === Qt.Key_Back
                               || event.key === Qt.Key_Backspace || event.key === Qt.Key_Up || event.key === Qt.Key_Down)) {
                        controls.seekMode = false
                        event.accepted = event.key !== Qt.Key_Up && event.key !== Qt.Key_Down
                    }
                    if (!event.accepted && controls.focusScope && (event.key === Qt.Key_Left || event.key === Qt.Key_Right
                            || event.key === Qt.Key_Up || event.key === Qt.Key_Down)) {
                        FocusNav.move(controls.focusScope, event.key)
                        event.accepted = true
                    }
                }
                background: Rectangle {
                    x: bar.leftPadding
                    y: bar.topPadding + bar.availableHeight / 2 - height / 2
                    width: bar.availableWidth
                    height: 4 * Shell.unit
                    radius: height / 2
                    color: "#3dffffff"
                    FocusRing { shown: bar.activeFocus }
                    Rectangle {
                        width: bar.visualPosition * parent.width
                        height: parent.height
                        radius: parent.radius
                        color: controls.seekMode ? Shell.theme.primary : "#80ffffff"
                    }
                }
                onPressedChanged: {
                    if (pressed)
                        controls.player.dragStarted()
                    else
                        controls.player.dragEnded(bar.value)
                }
                onMoved: controls.player.draggedTo(bar.value)
            }
            Text {
                textFormat: Text.PlainText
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
