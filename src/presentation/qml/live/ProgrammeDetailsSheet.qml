import QtQuick
import QtQuick.Layouts
import Quorvel

// One programme of the guide: "now" when it is on, its times, title, channel, and what the guide
// tells of it (episode title, category, season and episode, picture, description), a button
// that opens the channel, one that plays it from the archive when the archive keeps it, and one
// that records it (at once when it is on, else when it comes) unless it has not ended yet.
BottomSheet {
    id: sheet
    property var programme: ({})
    signal watchRequested()
    signal archiveRequested()
    signal recordRequested()
    onOpened: watch.forceActiveFocus()

    contentItem: DialogColumn {
        RowLayout {
            spacing: 8 * Shell.unit
            Rectangle {
                visible: sheet.programme.now === true
                radius: 4 * Shell.unit
                color: Shell.theme.primary
                implicitWidth: nowText.implicitWidth + 10 * Shell.unit
                implicitHeight: nowText.implicitHeight + 4 * Shell.unit
                Text {
                    id: nowText
                    textFormat: Text.PlainText
                    anchors.centerIn: parent
                    text: Shell.tr("now", Shell.language)
                    color: "white"; font.family: Shell.theme.fontFamily; font.pixelSize: 11 * Shell.scale; font.bold: true
                }
            }
            Text {
                textFormat: Text.PlainText
                text: sheet.programme.time || ""
                color: "#b8bfcc"; font.family: Shell.theme.fontFamily; font.pixelSize: 14 * Shell.scale
            }
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 12 * Shell.unit
            ColumnLayout {
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignTop
                spacing: 4 * Shell.unit
                Text {
                    textFormat: Text.PlainText
                    objectName: "programmeTitle"
                    Layout.fillWidth: true
                    text: sheet.programme.title || "—"
                    color: "white"; font.family: Shell.theme.fontFamily; font.pixelSize: 20 * Shell.scale; font.bold: true
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignLeft
                }
                Text {
                    textFormat: Text.PlainText
                    objectName: "programmeSubTitle"
                    Layout.fillWidth: true
                    visible: text !== ""
                    text: sheet.programme.subTitle || ""
                    color: "white"; font.family: Shell.theme.fontFamily; font.pixelSize: 15 * Shell.scale
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignLeft
                }
                Text {
                    textFormat: Text.PlainText
                    Layout.fillWidth: true
                    text: sheet.programme.channel || ""
                    color: Shell.theme.primary; font.family: Shell.theme.fontFamily; font.pixelSize: 14 * Shell.scale
                    horizontalAlignment: Text.AlignLeft
                }
                // Category, season and episode, as far as the guide tells them.
                Flow {
                    Layout.fillWidth: true
                    spacing: 6 * Shell.unit
                    Repeater {
                        model: [
                            { key: "category", text: sheet.programme.category || "" },
                            { key: "season", text: sheet.programme.season > 0 ? Shell.tr("season", Shell.language) + " " + sheet.programme.season : "" },
                            { key: "episode", text: sheet.programme.episode > 0 ? Shell.tr("episode", Shell.language) + " " + sheet.programme.episode : "" }
                        ]
                        delegate: Rectangle {
                            required property var modelData
                            objectName: "programme_" + modelData.key
                            visible: modelData.text !== ""
                            radius: 4 * Shell.unit
                            color: "#262c38"
                            implicitWidth: chip.implicitWidth + 12 * Shell.unit
                            implicitHeight: chip.implicitHeight + 6 * Shell.unit
                            Text {
                                id: chip
                                textFormat: Text.PlainText
                                anchors.centerIn: parent
                                text: parent.modelData.text
                                color: "#d0d4dc"; font.family: Shell.theme.fontFamily; font.pixelSize: 12 * Shell.scale
                            }
                        }
                    }
                }
            }
            CustomCachedNetworkImage {
                objectName: "programmeIcon"
                Layout.alignment: Qt.AlignTop
                Layout.preferredWidth: 160 * Shell.unit
                Layout.preferredHeight: 90 * Shell.unit
                visible: valid
                source: sheet.programme.icon || ""
                fillMode: Image.PreserveAspectFit
                placeholderIcon: "tv"
                decodeWidth: Math.ceil(width * Screen.devicePixelRatio)
            }
        }
        Text {
            textFormat: Text.PlainText
            Layout.fillWidth: true
            visible: text !== ""
            text: sheet.programme.description || ""
            color: "#d0d4dc"; font.family: Shell.theme.fontFamily; font.pixelSize: 14 * Shell.scale
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
        }
        TvButton {
            id: watch
            objectName: "watchChannelButton"
            Layout.fillWidth: true
            text: Shell.tr("watch", Shell.language)
            icon: "play_arrow"
            onActivated: { sheet.close(); sheet.watchRequested() }
        }
        TvButton {
            objectName: "playArchiveButton"
            visible: sheet.programme.archive === true
            Layout.fillWidth: true
            text: Shell.tr("play_from_archive", Shell.language)
            icon: "history"
            onActivated: { sheet.close(); sheet.archiveRequested() }
        }
        TvButton {
            objectName: "recordProgrammeButton"
            visible: sheet.programme.recordable === true
            enabled: sheet.programme.recordingKept !== true
            Layout.fillWidth: true
            text: Shell.tr(sheet.programme.recordingKept === true ? "rec_scheduled" : "record", Shell.language)
            icon: "fiber_manual_record"
            onActivated: { sheet.close(); sheet.recordRequested() }
        }
    }
}
