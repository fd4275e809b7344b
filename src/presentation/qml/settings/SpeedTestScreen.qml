import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quorvel

// Measures the connection to the provider: the link kind, the latency of one request and the
// throughput of downloading the movie list, with its grade. Back while it runs ends the run.
AppScreen {
    id: screen
    objectName: "speedTestScreen"
    readonly property SpeedTestController test: SpeedTestController {}
    readonly property bool running: screen.test.state === "running"
    readonly property color resultColour: screen.test.gradeColour === "green" ? "#2ECC71"
                                        : screen.test.gradeColour === "yellow" ? "#F1C40F" : "#E74C3C"

    ColumnLayout {
        anchors.fill: parent
        spacing: 12 * Shell.unit
        AppScreenHeader {
            Layout.fillWidth: true
            title: Shell.tr("speed_test", Shell.language)
            icon: "speed"
            onBackActivated: screen.back()
        }
        ColumnLayout {
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredWidth: Math.min(520 * Shell.unit, screen.width - 32 * Shell.unit)
            spacing: 16 * Shell.unit
            Rectangle {  // the result panel
                objectName: "speedResult"
                Layout.fillWidth: true
                Layout.preferredHeight: 200 * Shell.unit
                radius: 16 * Shell.unit
                color: screen.test.state === "done" ? Qt.rgba(screen.resultColour.r, screen.resultColour.g, screen.resultColour.b, 0.18) : "#1d222c"
                border.color: screen.test.state === "done" ? screen.resultColour : "#2a3040"
                ColumnLayout {
                    anchors.centerIn: parent
                    spacing: 10 * Shell.unit
                    Icon {
                        Layout.alignment: Qt.AlignHCenter
                        visible: screen.test.state === "idle" || screen.test.state === "failed"
                        name: screen.test.state === "failed" ? "warning" : "speed"
                        size: 56
                        color: screen.test.state === "failed" ? "#E74C3C" : Shell.theme.secondary
                    }
                    ProgressBar {
                        objectName: "speedProgress"
                        Layout.alignment: Qt.AlignHCenter
                        Layout.preferredWidth: 220 * Shell.unit
                        visible: screen.running
                        from: 0; to: 1
                        indeterminate: screen.test.progress < 0
                        value: Math.max(0, screen.test.progress)
                    }
                    Text {
                        textFormat: Text.PlainText
                        objectName: "speedFigure"
                        Layout.alignment: Qt.AlignHCenter
                        visible: screen.test.state === "done"
                        text: screen.test.mbpsText + " Mbps"
                        color: screen.resultColour; font.family: Shell.theme.fontFamily; font.pixelSize: 40 * Shell.scale; font.bold: true
                    }
                    Text {
                        textFormat: Text.PlainText
                        objectName: "speedMessage"
                        Layout.alignment: Qt.AlignHCenter
                        text: Shell.tr(screen.test.state === "idle" ? "speed_test_intro" : screen.running ? "measuring"
                                       : screen.test.state === "done" ? screen.test.gradeKey : "speed_test_failed", Shell.language)
                        color: "white"; font.family: Shell.theme.fontFamily; font.pixelSize: 16 * Shell.scale
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.WordWrap
                        Layout.maximumWidth: 460 * Shell.unit
                    }
                }
            }
            Rectangle {  // the details panel
                Layout.fillWidth: true
                Layout.preferredHeight: details.implicitHeight + 24 * Shell.unit
                radius: 12 * Shell.unit
                color: "#1d222c"
                ColumnLayout {
                    id: details
                    anchors.fill: parent
                    anchors.margins: 12 * Shell.unit
                    spacing: 8 * Shell.unit
                    Repeater {
                        model: [{ key: "connection_type", value: screen.test.connection, name: "speedConnection" },
                                { key: "latency", value: screen.test.latencyText, name: "speedLatency" },
                                { key: "downloaded", value: screen.test.downloadedText, name: "speedDownloaded" }]
                        // qmllint disable unqualified
                        delegate: RowLayout {
                            required property var modelData
                            Layout.fillWidth: true
                            Text {
                                textFormat: Text.PlainText
                                Layout.fillWidth: true
                                text: Shell.tr(modelData.key, Shell.language)
                                color: "#9aa3b5"; font.family: Shell.theme.fontFamily; font.pixelSize: 14 * Shell.scale
                                horizontalAlignment: Text.AlignLeft
                            }
                            Text {
                                textFormat: Text.PlainText
                                objectName: modelData.name
                                text: modelData.value
                                color: "white"; font.family: Shell.theme.fontFamily; font.pixelSize: 14 * Shell.scale; font.bold: true
                            }
                        }
                        // qmllint enable unqualified
                    }
                }
            }
            TvButton {
                objectName: "speedStart"
                Layout.fillWidth: true
                primary: true
                icon: screen.running ? "hourglass_empty" : "play_arrow"
                text: Shell.tr(screen.running ? "please_wait" : "start_speed_test", Shell.language)
                initialFocus: true
                onActivated: screen.test.start()
            }
            Text {
                textFormat: Text.PlainText
                objectName: "speedError"
                Layout.fillWidth: true
                visible: screen.test.errorText !== ""
                text: screen.test.errorText
                color: "#E74C3C"; font.family: Shell.theme.fontFamily; font.pixelSize: 13 * Shell.scale
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
            }
        }
        Item { Layout.fillHeight: true }
    }
}
