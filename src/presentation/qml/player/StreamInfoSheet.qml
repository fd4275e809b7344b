import QtQuick
import QtQuick.Layouts
import Quorvel

// What the engine reports of the stream: video, audio, and the playback's position, buffer and
// engine, read again every second while the sheet is open.
BottomSheet {
    id: sheet
    required property PlayerControls controls
    property var sections: []
    onAboutToShow: sections = controls.streamInfo()
    onOpened: Qt.callLater(() => closeButton.forceActiveFocus()) // qmllint disable type
    Timer {
        interval: 1000
        repeat: true
        running: sheet.visible
        onTriggered: sheet.sections = sheet.controls.streamInfo()
    }
    contentItem: DialogColumn {
        objectName: "streamInfoSheet"
        title: Shell.tr("stream_info", Shell.language)
        Repeater {
            model: sheet.sections
            delegate: ColumnLayout {
                id: section
                required property var modelData
                Layout.fillWidth: true
                spacing: 4 * Shell.unit
                Text {
                    textFormat: Text.PlainText
                    text: Shell.tr(section.modelData.title, Shell.language)
                    color: Shell.theme.secondary; font.family: Shell.theme.fontFamily; font.pixelSize: 14 * Shell.scale; font.bold: true
                }
                Repeater {
                    model: section.modelData.rows
                    delegate: RowLayout {
                        id: infoRow
                        required property var modelData
                        // qmllint disable unqualified
                        objectName: "info_" + section.modelData.title + "_" + infoRow.modelData.key
                        // qmllint enable unqualified
                        readonly property string value: infoRow.modelData.value
                        Layout.fillWidth: true
                        Text {
                            textFormat: Text.PlainText
                            Layout.fillWidth: true
                            text: Shell.tr(infoRow.modelData.key, Shell.language)
                            color: "#9aa3b5"; font.family: Shell.theme.fontFamily; font.pixelSize: 14 * Shell.scale
                            horizontalAlignment: Text.AlignLeft
                        }
                        Text {
                            textFormat: Text.PlainText
                            text: infoRow.value
                            color: "white"; font.family: Shell.theme.fontFamily; font.pixelSize: 14 * Shell.scale
                        }
                    }
                }
            }
        }
        TvButton {
            id: closeButton
            objectName: "streamInfoClose"
            text: Shell.tr("close", Shell.language)
            onActivated: sheet.close()
        }
    }
}
