import QtQuick
import QtQuick.Layouts
import Quorvel

// The catalogue refresh screen: live channels, movies and series are loaded again from the
// provider in that order, each row showing whether it waits, loads or is done; it closes itself
// shortly after the last one.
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
        implicitWidth: 440 * Shell.unit
        title: Shell.tr("refresh_catalogue", Shell.language)
        Keys.onEscapePressed: dialog.close()
        Repeater {
            model: dialog.controller.rows
            delegate: SheetRow {
                required property var modelData
                objectName: "refreshRow_" + modelData.key
                enabled: false  // progress, not a choice
                opacity: 1
                title: Shell.tr(modelData.titleKey, Shell.language)
                icon: modelData.done ? "check_circle" : modelData.loading ? "sync" : "schedule"
                marked: modelData.done
                Accessible.description: modelData.done ? "✓" : ""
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
