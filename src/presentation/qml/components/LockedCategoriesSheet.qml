import QtQuick
import QtQuick.Layouts
import Quorvel

// Which categories ask for the PIN before they open: a tab per kind, a switch per category.
// Categories locked by their name show it and cannot be switched off.
BottomSheet {
    id: sheet

    readonly property LockedCategoriesController controller: LockedCategoriesController {
        onPinRequested: (setMode) => { sheet.pin.setMode = setMode; sheet.pin.open() }
        // The rows are made anew on every change: the focus goes back to the row it was on.
        onChanged: if (sheet.focusedId !== "") Qt.callLater(sheet.refocus) // qmllint disable type
    }
    property string focusedId
    function refocus() {
        if (sheet.opened && !sheet.pin.opened)
            FocusNav.focusNamed(sheet.contentItem, "lockCategory_" + sheet.focusedId)
    }
    readonly property PinDialog pin: PinDialog {
        parent: sheet.parent
        onFinished: (accepted) => sheet.controller.answerPin(accepted)
        onClosed: sheet.refocus()
    }
    readonly property var kinds: [{ key: "live", icon: "live_tv" }, { key: "movies", icon: "movie" }, { key: "series", icon: "video_library" }]
    property int kindIndex: 0

    onOpened: {
        focusedId = ""
        controller.refresh()
        Qt.callLater(() => FocusNav.focusNamed(sheet.contentItem, "tab_" + sheet.kinds[sheet.kindIndex].key)) // qmllint disable type
    }

    contentItem: DialogColumn {
        objectName: "lockedCategoriesSheet"
        title: sheet.controller.text("locked_categories", sheet.controller.language)
        Text {
            textFormat: Text.PlainText
            Layout.fillWidth: true
            text: sheet.controller.text(sheet.controller.lockActive ? "locked_categories_hint" : "locked_categories_inactive",
                                        sheet.controller.language)
            color: sheet.controller.lockActive ? "#9aa3b5" : "#ffb74d"
            font.family: Shell.theme.fontFamily
            font.pixelSize: 14 * Shell.scale
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignLeft
        }
        ScreenTabs {
            id: tabs
            tabs: sheet.kinds
            current: sheet.kindIndex
            onSelected: (index) => {
                sheet.focusedId = ""
                sheet.kindIndex = index
                sheet.controller.kind = sheet.kinds[index].key
            }
        }
        Flickable {
            id: list
            objectName: "lockedCategoriesList"
            Layout.fillWidth: true
            Layout.preferredHeight: Math.min(rowsColumn.implicitHeight,
                                             (sheet.parent ? sheet.parent.height : 600) * 0.55)
            contentHeight: rowsColumn.implicitHeight
            boundsBehavior: Flickable.StopAtBounds
            clip: true
            ColumnLayout {
                id: rowsColumn
                width: list.width
                spacing: 2 * Shell.unit
                Text {
                    textFormat: Text.PlainText
                    visible: sheet.controller.status === "loading" || sheet.controller.rows.length === 0
                    Layout.fillWidth: true
                    Layout.margins: 12 * Shell.unit
                    text: sheet.controller.text(sheet.controller.status === "loading" ? "loading" : "no_categories",
                                                sheet.controller.language)
                    color: "#9aa3b5"
                    font.family: Shell.theme.fontFamily
                    font.pixelSize: 14 * Shell.scale
                }
                Repeater {
                    model: sheet.controller.rows
                    // qmllint disable unqualified
                    delegate: SheetRow {
                        required property var modelData
                        required property int index
                        objectName: "lockCategory_" + modelData.id
                        title: modelData.name
                        hint: modelData.byName ? sheet.controller.text("locked_by_name", sheet.controller.language) : ""
                        icon: modelData.locked ? "lock" : "lock_open"
                        showSwitch: true
                        switchOn: modelData.locked
                        enabled: !modelData.byName
                        onActiveFocusChanged: if (activeFocus) sheet.focusedId = modelData.id
                        onClicked: sheet.controller.toggle(index)
                    }
                    // qmllint enable unqualified
                }
            }
        }
        TvButton {
            objectName: "lockedCategoriesDone"
            Layout.fillWidth: true
            primary: true
            text: sheet.controller.text("done", sheet.controller.language)
            onActivated: sheet.close()
        }
    }
}
