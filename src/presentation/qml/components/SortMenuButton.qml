import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quorvel

// The header button that picks a list's order; `modeChosen` tells the list to re-sort.
ToolButton {
    id: button
    property alias kind: controller.kind
    signal modeChosen(int mode)

    SortMenuController {
        id: controller
        onModeChosen: (mode) => button.modeChosen(mode)
    }

    text: controller.currentIcon
    onClicked: sheet.open()
    Keys.onReturnPressed: clicked()

    BottomSheet {
        id: sheet
        parent: button.parent
        onOpened: tiles.itemAt(controller.initialFocusIndex()).forceActiveFocus()
        onClosed: button.forceActiveFocus()
        contentItem: ColumnLayout {
            LayoutMirroring.enabled: controller.language === "ar"
            LayoutMirroring.childrenInherit: true
            Label { text: controller.text("sort_by", controller.language); color: "#e8eaed"; font.pixelSize: 18; font.bold: true }
            Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: "#3a4152" }
            Repeater {
                id: tiles
                objectName: "sortTiles"
                model: controller.tiles
                delegate: SheetRow {
                    objectName: "sortTile" + index
                    title: modelData.icon + "   " + modelData.text
                    value: modelData.current ? "\u2713" : ""
                    marked: modelData.current
                    // Close first: choosing rebuilds these tiles, this one included.
                    onClicked: { const mode = modelData.mode; sheet.close(); controller.choose(mode) }
                    Keys.onDownPressed: if (index + 1 < tiles.count) tiles.itemAt(index + 1).forceActiveFocus()
                    Keys.onUpPressed: if (index > 0) tiles.itemAt(index - 1).forceActiveFocus()
                }
            }
        }
    }
}
