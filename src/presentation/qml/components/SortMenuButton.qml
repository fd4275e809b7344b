import QtQuick
import Quorvel

// The header button that picks a list's order; `modeChosen` tells the list to re-sort.
IconButton {
    id: button
    property alias kind: sortController.kind
    signal modeChosen(int mode)

    readonly property SortMenuController controller: SortMenuController {
        id: sortController
        onModeChosen: (mode) => button.modeChosen(mode)
    }
    readonly property BottomSheet sheet: BottomSheet {
        parent: button.Window.window ? button.Window.window.contentItem : button
        onOpened: tilesColumn.focusTile(button.controller.initialFocusIndex())
        onClosed: button.forceActiveFocus()
        contentItem: DialogColumn {
            id: tilesColumn
            title: button.controller.text("sort_by", button.controller.language)
            function focusTile(i) { const tile = tiles.itemAt(i); if (tile) tile.forceActiveFocus() }
            Repeater {
                id: tiles
                objectName: "sortTiles"
                model: button.controller.tiles
                delegate: SheetRow {
                    required property var modelData
                    required property int index
                    objectName: "sortTile" + index
                    title: modelData.text
                    icon: modelData.icon
                    checkMark: modelData.current
                    marked: modelData.current
                    // Close first: choosing rebuilds these tiles, this one included.
                    onClicked: {
                        const mode = modelData.mode
                        // qmllint disable unqualified
                        button.sheet.close()
                        button.controller.choose(mode)
                        // qmllint enable unqualified
                    }
                }
            }
        }
    }

    icon: controller.currentIcon
    accessibleName: controller.text("sort_by", controller.language)
    function open() { sheet.open() }
    onActivated: open()
}
