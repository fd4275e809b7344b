import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quorvel

// The renderer picker: searches when opened, then lists the renderers found; choosing one hands
// the stream over. Only its own button closes it.
TvDialog {
    id: dialog
    required property CastController cast
    width: Math.min(360 * Shell.unit, (parent ? parent.width : 400) * 0.9)

    onOpened: {
        dialog.cast.search()
        cancelButton.forceActiveFocus()
    }
    Connections {
        target: dialog.cast
        // The list arrived: the first renderer takes the focus.
        function onChanged() {
            if (dialog.opened && !dialog.cast.searching && rows.count > 0 && cancelButton.activeFocus)
                rows.itemAt(0).forceActiveFocus()
        }
    }

    contentItem: DialogColumn {
        objectName: "castPicker"
        title: Shell.tr("cast_to_device", Shell.language)
        RowLayout {
            visible: dialog.cast.searching
            spacing: 12 * Shell.unit
            BusyIndicator { running: parent.visible; Layout.preferredWidth: 32 * Shell.unit; Layout.preferredHeight: 32 * Shell.unit }
            Text {
                objectName: "castSearching"
                text: Shell.tr("dlna_searching", Shell.language)
                color: "#b8bfcc"; font.family: Shell.theme.fontFamily; font.pixelSize: 15 * Shell.scale
            }
        }
        Text {
            objectName: "castNoDevices"
            visible: !dialog.cast.searching && dialog.cast.renderers.length === 0
            text: Shell.tr("dlna_no_devices", Shell.language)
            color: "#b8bfcc"; font.family: Shell.theme.fontFamily; font.pixelSize: 15 * Shell.scale
        }
        Repeater {
            id: rows
            model: dialog.cast.searching ? [] : dialog.cast.renderers
            // qmllint disable unqualified
            delegate: SheetRow {
                required property var modelData
                required property int index
                objectName: "castRenderer_" + index
                title: modelData.name
                icon: "tv"
                onClicked: {
                    const row = index
                    dialog.close()
                    dialog.cast.choose(row)
                }
            }
            // qmllint enable unqualified
        }
        TvButton {
            id: cancelButton
            objectName: "castCancel"
            Layout.fillWidth: true
            text: Shell.tr("cancel", Shell.language)
            onActivated: dialog.close()
        }
    }
}
