import QtQuick
import QtQuick.Layouts
import Quorvel

// One download: picture, title, kind, the progress of an unfinished one, the state's line (pace
// and time left, the failure's reason, "Downloaded", the vanished file); its buttons at the end.
Rectangle {
    id: item
    required property DownloadsController controller
    required property int index
    required property string downloadId
    required property string title
    required property string image
    required property string kind
    required property string status
    required property double fraction
    required property string percent
    required property string statusText

    // A recording plays while it is still being written too.
    readonly property bool finished: status === "done" || status === "rec_done" || status === "rec_recording"
    readonly property bool unfinished: status === "queued" || status === "running" || status === "paused" || status === "failed"
    readonly property bool recordingRuns: status === "rec_recording" || status === "rec_scheduled"
    // Stop goes once the recording has stopped: the focus it had moves on to Play (or Delete).
    property bool stopFocused: false
    onRecordingRunsChanged: {
        if (recordingRuns || !stopFocused)
            return
        stopFocused = false
        Qt.callLater(() => (playButton.visible ? playButton : deleteButton).forceActiveFocus(Qt.OtherFocusReason)) // qmllint disable type
    }
    objectName: "download_" + downloadId
    implicitHeight: 150 * Shell.unit + 24 * Shell.unit
    radius: 12 * Shell.unit
    color: "#1d222c"

    RowLayout {
        anchors.fill: parent
        anchors.margins: 12 * Shell.unit
        spacing: 16 * Shell.unit
        // The left part: a finished file plays on a click.
        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true
            RowLayout {
                anchors.fill: parent
                spacing: 16 * Shell.unit
                CustomCachedNetworkImage {
                    Layout.preferredWidth: 100 * Shell.unit
                    Layout.preferredHeight: 150 * Shell.unit
                    source: item.image
                    fillMode: Image.PreserveAspectCrop
                    placeholderIcon: item.status.startsWith("rec_") ? "fiber_manual_record" : "movie"
                    decodeWidth: 200
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 6 * Shell.unit
                    Text {
                        textFormat: Text.PlainText
                        objectName: "downloadTitle"
                        Layout.fillWidth: true
                        text: item.title
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        color: "white"; font.family: Shell.theme.fontFamily; font.pixelSize: 18 * Shell.scale; font.bold: true
                        horizontalAlignment: Text.AlignLeft
                    }
                    Text {
                        textFormat: Text.PlainText
                        text: item.kind
                        color: "#9aa3b5"; font.family: Shell.theme.fontFamily; font.pixelSize: 13 * Shell.scale
                        font.letterSpacing: 1
                    }
                    RowLayout {
                        visible: item.unfinished
                        Layout.fillWidth: true
                        spacing: 10 * Shell.unit
                        Rectangle {
                            Layout.fillWidth: true
                            height: 6 * Shell.unit
                            radius: height / 2
                            color: "#343c50"
                            Rectangle {
                                objectName: "downloadBar"
                                width: parent.width * Math.max(0, Math.min(1, item.fraction))
                                height: parent.height
                                radius: parent.radius
                                color: item.status === "failed" ? "#e57373" : item.status === "paused" ? "#9aa3b5" : Shell.theme.primary
                            }
                        }
                        Text {
                            textFormat: Text.PlainText
                            objectName: "downloadPercent"
                            text: item.percent
                            color: "white"; font.family: Shell.theme.fontFamily; font.pixelSize: 14 * Shell.scale
                        }
                    }
                    Text {
                        textFormat: Text.PlainText
                        objectName: "downloadStatus"
                        Layout.fillWidth: true
                        text: item.statusText
                        wrapMode: Text.WordWrap
                        maximumLineCount: 2
                        elide: Text.ElideRight
                        color: item.status === "failed" || item.status === "missing" || item.status === "rec_failed" ? "#ef9a9a"
                             : item.status === "rec_recording" ? "#ff8a80"
                             : item.finished ? "#81c784" : "#b8bfcc"
                        font.family: Shell.theme.fontFamily; font.pixelSize: 14 * Shell.scale
                        horizontalAlignment: Text.AlignLeft
                    }
                }
            }
            MouseArea {
                anchors.fill: parent
                enabled: item.finished
                cursorShape: item.finished ? Qt.PointingHandCursor : Qt.ArrowCursor
                onClicked: item.controller.play(item.downloadId)
            }
        }
        // The right part: pause/resume or retry, play or fetch again, delete.
        IconButton {
            objectName: "downloadToggle_" + item.downloadId
            visible: item.unfinished
            icon: item.status === "failed" ? "refresh" : item.status === "paused" ? "play_arrow" : "pause"
            accessibleName: Shell.tr(item.status === "failed" ? "retry" : item.status === "paused" ? "resume_download" : "pause", Shell.language)
            initialFocus: item.index === 0
            onActivated: item.controller.togglePause(item.downloadId)
        }
        IconButton {
            objectName: "recordingStop_" + item.downloadId
            visible: item.recordingRuns
            onActiveFocusChanged: item.stopFocused = activeFocus || (item.stopFocused && !item.recordingRuns)
            icon: "stop"
            tint: "#ff5252"
            accessibleName: Shell.tr("stop_recording", Shell.language)
            initialFocus: item.index === 0 && !item.finished
            onActivated: item.controller.stopRecording(item.downloadId)
        }
        IconButton {
            id: playButton
            objectName: "downloadPlay_" + item.downloadId
            visible: item.finished
            icon: "play_arrow"
            accessibleName: Shell.tr("play", Shell.language)
            initialFocus: item.index === 0
            onActivated: item.controller.play(item.downloadId)
        }
        IconButton {
            objectName: "downloadAgain_" + item.downloadId
            visible: item.status === "missing"
            icon: "download"
            accessibleName: Shell.tr("download_again", Shell.language)
            initialFocus: item.index === 0
            onActivated: item.controller.downloadAgain(item.downloadId)
        }
        IconButton {
            id: deleteButton
            objectName: "downloadDelete_" + item.downloadId
            icon: "delete"
            tint: "#ef5350"
            accessibleName: Shell.tr("delete", Shell.language)
            onActivated: item.controller.remove(item.downloadId)
        }
    }
}
