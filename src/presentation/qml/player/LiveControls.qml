import QtQuick
import QtQuick.Layouts
import Quorvel

// The live player's controls: the channel's now and next programmes at the bottom, with how far
// the current one has run, and the recent channels' button (minimising is at the top). With a
// back buffer, above them: back a minute and 10 s, pause or play, forward 10 s and a minute, the
// bar of what is kept (where the picture is, where the stream broke), and how far behind live
// the picture is, with the way back to live.
Item {
    id: controls
    required property PlayerController player
    required property LiveChannelInfo info
    signal zapListRequested()
    readonly property VideoCubit video: controls.player.video as VideoCubit
    implicitHeight: (controls.player.timeshift ? 190 : 120) * Shell.unit

    function focusFirst() {
        if (controls.player.timeshift)
            playPause.forceActiveFocus()
        else
            zapButton.forceActiveFocus()
    }

    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            GradientStop { position: 0; color: "#00000000" }
            GradientStop { position: 1; color: "#e0000000" }
        }
    }
    ColumnLayout {
        anchors.fill: parent
        anchors.leftMargin: 24 * Shell.unit
        anchors.rightMargin: 24 * Shell.unit
        anchors.bottomMargin: 14 * Shell.unit
        spacing: 10 * Shell.unit
        Item { Layout.fillHeight: true }
        RowLayout {
            objectName: "timeshiftRow"
            visible: controls.player.timeshift
            Layout.fillWidth: true
            spacing: 10 * Shell.unit
            // Time runs left to right in every language.
            LayoutMirroring.enabled: false
            LayoutMirroring.childrenInherit: true
            IconButton {
                objectName: "backMinuteButton"
                icon: "fast_rewind"
                accessibleName: Shell.tr("back_1_min", Shell.language)
                onActivated: controls.player.seekRelative(-60)
            }
            IconButton {
                objectName: "liveRewindButton"
                icon: "replay_10"
                accessibleName: Shell.tr("rewind", Shell.language)
                onActivated: controls.player.seekRelative(-10)
            }
            IconButton {
                id: playPause
                objectName: "livePlayPauseButton"
                icon: controls.video.isPlaying ? "pause" : "play_arrow"
                accessibleName: Shell.tr(controls.video.isPlaying ? "pause" : "play", Shell.language)
                onActivated: controls.player.togglePlay()
            }
            IconButton {
                objectName: "liveForwardButton"
                icon: "forward_10"
                enabled: !controls.player.atLive
                opacity: enabled ? 1 : 0.4
                accessibleName: Shell.tr("forward", Shell.language)
                onActivated: controls.player.seekRelative(10)
            }
            IconButton {
                objectName: "forwardMinuteButton"
                icon: "fast_forward"
                enabled: !controls.player.atLive
                opacity: enabled ? 1 : 0.4
                accessibleName: Shell.tr("forward_1_min", Shell.language)
                onActivated: controls.player.seekRelative(60)
            }
            Item {  // the buffer: what is kept, where the picture is, where the stream broke
                id: bufferBar
                objectName: "bufferBar"
                Layout.fillWidth: true
                Layout.preferredHeight: 28 * Shell.unit
                readonly property real fraction: controls.player.bufferSeconds > 0
                                                 ? Math.max(0, Math.min(1, controls.player.bufferPosition / controls.player.bufferSeconds)) : 1
                Rectangle {
                    id: track
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width
                    height: 4 * Shell.unit
                    radius: height / 2
                    color: "#80ffffff"
                    Rectangle {
                        width: parent.width * bufferBar.fraction
                        height: parent.height
                        radius: parent.radius
                        color: Shell.theme.primary
                    }
                    Repeater {
                        model: controls.player.bufferGaps
                        Rectangle {
                            id: gapMark
                            required property real modelData
                            x: gapMark.parent.width * gapMark.modelData - gapMark.width / 2
                            anchors.verticalCenter: parent.verticalCenter
                            width: 3 * Shell.unit
                            height: 12 * Shell.unit
                            color: "#ff5252"
                        }
                    }
                }
                Rectangle {  // the picture's place
                    x: track.width * bufferBar.fraction - width / 2
                    anchors.verticalCenter: parent.verticalCenter
                    width: 14 * Shell.unit
                    height: width
                    radius: width / 2
                    color: "white"
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: (mouse) => controls.player.seekBuffer(controls.player.bufferSeconds * Math.max(0, Math.min(1, mouse.x / bufferBar.width)))
                }
            }
            Text {
                textFormat: Text.PlainText
                objectName: "behindLiveText"
                visible: text !== ""
                text: controls.player.behindLive
                color: "white"; font.family: Shell.theme.fontFamily; font.pixelSize: 15 * Shell.scale; font.bold: true
            }
            TvButton {
                objectName: "jumpToLiveButton"
                text: controls.player.atLive ? Shell.tr("live_badge", Shell.language) : Shell.tr("jump_to_live", Shell.language)
                icon: "fiber_manual_record"
                primary: !controls.player.atLive
                onActivated: controls.player.jumpToLive()
            }
        }
        RowLayout {
            Layout.fillWidth: true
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
                id: recordButton
                objectName: "recordButton"
                Layout.alignment: Qt.AlignBottom
                icon: controls.player.recording ? "stop_circle" : "fiber_manual_record"
                tint: "#ff5252"
                accessibleName: Shell.tr(controls.player.recording ? "stop_recording" : "record", Shell.language)
                onActivated: {
                    const question = controls.player.toggleRecording(controls.info.nowTitle, controls.info.nowEndMs)
                    if (question !== "") {
                        limitDialog.message = question
                        limitDialog.open()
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
    // One more connection than the provider allows: asked first, never the picture stopped unasked.
    ConfirmDialog {
        id: limitDialog
        objectName: "connectionLimitDialog"
        parent: controls.Window.window ? controls.Window.window.contentItem : controls
        titleKey: "connection_limit_title"
        confirmKey: "record"
        onConfirmed: controls.player.record(controls.info.nowTitle, controls.info.nowEndMs)
    }
}
