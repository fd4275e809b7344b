import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quorvel

// The renderer picker: watches the network while it is open, renderers coming and going as they
// do; choosing one hands the stream over. Only its own button closes it.
TvDialog {
    id: dialog
    required property CastController cast
    width: Math.min(360 * Shell.unit, (parent ? parent.width : 400) * 0.9)

    onOpened: {
        dialog.focusedUdn = ""
        dialog.cast.search()
        if (rows.count > 0)
            rows.itemAt(0).forceActiveFocus()
        else
            cancelButton.forceActiveFocus()
    }
    onClosed: dialog.cast.stopSearch()
    // The rows are made anew when the list changes: the focus stays with its renderer (or on the
    // button the user chose); a first renderer takes it from the button it started on.
    property string focusedUdn
    function refocus() {
        if (!dialog.opened || dialog.focusedUdn === "cancel")
            return
        const list = dialog.cast.renderers
        for (let i = 0; i < list.length; ++i)
            if (list[i].udn === dialog.focusedUdn && rows.itemAt(i)) {
                rows.itemAt(i).forceActiveFocus()
                return
            }
        if (rows.count > 0)
            rows.itemAt(0).forceActiveFocus()
        else
            cancelButton.forceActiveFocus()
    }
    Connections {
        target: dialog.cast
        function onChanged() { Qt.callLater(dialog.refocus) } // qmllint disable type
    }

    contentItem: DialogColumn {
        objectName: "castPicker"
        title: Shell.tr("cast_to_device", Shell.language)
        RowLayout {
            visible: dialog.cast.searching
            spacing: 12 * Shell.unit
            BusyIndicator { running: parent.visible; Layout.preferredWidth: 32 * Shell.unit; Layout.preferredHeight: 32 * Shell.unit }
            Text {
                textFormat: Text.PlainText
                objectName: "castSearching"
                text: Shell.tr("dlna_searching", Shell.language)
                color: "#b8bfcc"; font.family: Shell.theme.fontFamily; font.pixelSize: 15 * Shell.scale
            }
        }
        Text {
            textFormat: Text.PlainText
            objectName: "castNoDevices"
            visible: !dialog.cast.searching && dialog.cast.renderers.length === 0
            text: Shell.tr("dlna_no_devices", Shell.language)
            color: "#b8bfcc"; font.family: Shell.theme.fontFamily; font.pixelSize: 15 * Shell.scale
        }
        Repeater {
            id: rows
            model: dialog.cast.renderers
            // qmllint disable unqualified
            delegate: SheetRow {
                required property var modelData
                required property int index
                objectName: "castRenderer_" + index
                title: modelData.name
                icon: "tv"
                onActiveFocusChanged: if (activeFocus) dialog.focusedUdn = modelData.udn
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
            onActiveFocusChanged: if (activeFocus && rows.count > 0) dialog.focusedUdn = "cancel"
            Layout.fillWidth: true
            text: Shell.tr("cancel", Shell.language)
            onActivated: dialog.close()
        }
    }
}
