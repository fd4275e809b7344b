import QtQuick
import QtQuick.Layouts
import Quorvel

// The catalogue refresh screen: live channels, movies and series are loaded again from the
// provider in that order, then the programme guide is brought up to date; each row shows
// whether it waits, loads (the guide with how much has arrived), is done or failed (with a
// retry; the earlier list or guide stays). It closes itself shortly after the last one when all loaded.
// Where the provider allows it, the host picker signs in again on another host and reloads.
TvDialog {
    id: dialog
    objectName: "refreshDialog"
    signal done()
    signal libraryReloadRequested()

    readonly property RefreshDialogController controller: RefreshDialogController {
        onFinished: dialog.close()
        onLibraryReloadRequested: dialog.libraryReloadRequested()
    }

    onOpened: { controller.open(); closeButton.forceActiveFocus() }
    onClosed: { controller.close(); dialog.done() }

    contentItem: DialogColumn {
        implicitWidth: 480 * Shell.unit
        title: Shell.tr("refresh_catalogue", Shell.language)
        Keys.onEscapePressed: dialog.close()
        Text {
            textFormat: Text.PlainText
            Layout.fillWidth: true
            text: Shell.tr("refresh_library_hint", Shell.language)
            color: "#b8bfcc"
            font.family: Shell.theme.fontFamily
            font.pixelSize: 14 * Shell.scale
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignLeft
        }
        HostPicker {
            objectName: "refreshHostPicker"
            Layout.fillWidth: true
            visible: dialog.controller.hostPickerVisible
            enabled: !dialog.controller.hostSwitching
            controller: dialog.controller
        }
        Repeater {
            model: dialog.controller.rows
            delegate: RowLayout {
                id: kindRow
                required property var modelData
                Layout.fillWidth: true
                spacing: 8 * Shell.unit
                SheetRow {
                    objectName: "refreshRow_" + kindRow.modelData.key
                    Layout.fillWidth: true
                    enabled: false  // progress, not a choice
                    opacity: 1
                    title: Shell.tr(kindRow.modelData.titleKey, Shell.language)
                    hint: kindRow.modelData.hint
                    icon: kindRow.modelData.failed ? "error_outline"
                        : kindRow.modelData.done ? "check_circle" : kindRow.modelData.loading ? "sync" : "schedule"
                    marked: kindRow.modelData.done && !kindRow.modelData.failed
                    Accessible.description: kindRow.modelData.failed ? hint : kindRow.modelData.done ? "✓" : ""
                }
                TvButton {
                    objectName: "refreshRetry_" + kindRow.modelData.key
                    visible: kindRow.modelData.failed
                    text: Shell.tr("retry", Shell.language)
                    onActivated: dialog.controller.retry(kindRow.modelData.key) // qmllint disable unqualified
                }
            }
        }
        TvButton {
            id: closeButton
            objectName: "refreshClose"
            Layout.alignment: Qt.AlignRight
            text: Shell.tr("close", Shell.language)
            onActivated: dialog.close()
        }
    }
}
