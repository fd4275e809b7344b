import QtQuick
import QtQuick.Layouts
import Quorvel

// One programme of the guide: "now" when it is on, its times, title, channel and description,
// a button that opens the channel, and one that plays it from the archive when the archive
// keeps it.
BottomSheet {
    id: sheet
    property var programme: ({})
    signal watchRequested()
    signal archiveRequested()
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
            Layout.fillWidth: true
            text: sheet.programme.channel || ""
            color: Shell.theme.primary; font.family: Shell.theme.fontFamily; font.pixelSize: 14 * Shell.scale
            horizontalAlignment: Text.AlignLeft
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
    }
}
