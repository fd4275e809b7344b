import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quorvel

// The audio or subtitle track picker: one row per track (subtitles start with "off"); the one
// playing has a check and takes the focus. An engine without a track choice says so.
TvDialog {
    id: picker
    required property PlayerControls controls
    property bool subtitles: false
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    // Read when opened: the list of the moment.
    property var rows: []
    onAboutToShow: rows = subtitles ? controls.subtitleRows : controls.audioRows
    onOpened: Qt.callLater(() => { // qmllint disable type
        for (let i = 0; i < list.count; ++i)
            if (list.itemAt(i) && list.itemAt(i).selected) { list.itemAt(i).forceActiveFocus(); return }
        if (list.count > 0 && list.itemAt(0)) list.itemAt(0).forceActiveFocus()
        else closeButton.forceActiveFocus()
    })

    contentItem: DialogColumn {
        objectName: picker.subtitles ? "subtitlePicker" : "audioPicker"
        title: Shell.tr(picker.subtitles ? "subtitles" : "audio", Shell.language)
        implicitWidth: 300 * Shell.unit
        Text {
            textFormat: Text.PlainText
            objectName: picker.subtitles ? "noSubtitleChoice" : "noTrackChoice"
            visible: !picker.controls.canChooseTracks
            Layout.fillWidth: true
            Layout.preferredWidth: 300 * Shell.unit
            text: Shell.tr("no_track_choice", Shell.language)
            color: "#c5cad6"; font.family: Shell.theme.fontFamily; font.pixelSize: 15 * Shell.scale
            wrapMode: Text.WordWrap
        }
        Repeater {
            id: list
            model: picker.rows
            delegate: SheetRow {
                required property var modelData
                readonly property bool selected: modelData.selected
                Layout.preferredWidth: 300 * Shell.unit
                objectName: "track_" + modelData.id
                title: modelData.label
                icon: selected ? "check_circle" : "radio_button_unchecked"
                marked: selected
                onClicked: {
                    const id = modelData.id
                    // qmllint disable unqualified
                    if (picker.subtitles) picker.controls.chooseSubtitle(id)
                    else picker.controls.chooseAudio(id)
                    picker.close()
                    // qmllint enable unqualified
                }
            }
        }
        TvButton {
            id: closeButton
            visible: !picker.controls.canChooseTracks
            text: Shell.tr("close", Shell.language)
            onActivated: picker.close()
        }
    }
}
