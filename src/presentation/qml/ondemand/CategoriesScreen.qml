import QtQuick
import QtQuick.Layouts
import Quorvel

// The categories of a kind: shortcut cards, then one card per category in the profile's own
// order, filtered by the header's search field. Pulling the grid down reloads the categories.
// The header's "manage groups" button opens the manage mode: OK (or a click) on a group offers to
// move or hide it; a group picked up moves with the arrows and is dropped with OK. Back leaves the
// mode.
AppScreen {
    id: screen
    property alias kind: controller.kind
    // Buttons the header shows beside the search field.
    property alias headerActions: header.actions
    readonly property CategoryGridController grid: CategoryGridController { id: controller }
    // The index of the group picked up to move, -1 when none.
    property int picked: -1
    handlesBack: controller.managing
    onBackRequested: screen.stopManaging()

    function stopManaging() {
        screen.picked = -1
        controller.managing = false
        Qt.callLater(() => screen.focusCard(0)) // qmllint disable type
    }
    function focusCard(index) {
        const cell = cards.itemAtIndex(index)
        if (cell)
            cell.focusCard() // qmllint disable type
    }
    // Moves the picked group and keeps the focus on it where it lands.
    function movePicked(steps) {
        const landed = controller.move(screen.picked, steps)
        screen.picked = landed
        cards.positionViewAtIndex(landed, GridView.Contain)
        Qt.callLater(() => screen.focusCard(landed)) // qmllint disable type
    }

    ChoiceSheet {
        id: groupSheet
        objectName: "groupSheet"
        property int index: -1
        titleKey: "manage_groups"
        current: "move"
        onChosen: (value) => {
            const at = groupSheet.index
            if (value === "move")
                screen.picked = at
            else
                controller.toggleHidden(at)
            Qt.callLater(() => screen.focusCard(at)) // qmllint disable type
        }
    }

    Timer {
        id: debounce
        interval: 300
        property string text
        onTriggered: screen.grid.setFilter(text)
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 8 * Shell.unit
        AppScreenHeader {
            id: header
            visible: !controller.managing
            Layout.fillWidth: true
            title: screen.grid.title
            icon: screen.kind === "series" ? "video_library" : screen.kind === "live" ? "live_tv" : "movie"
            searchable: true
            onBackActivated: screen.back()
            onSearchChanged: (text) => { debounce.text = text; debounce.restart() }
            IconButton {
                objectName: "manageGroupsButton"
                icon: "edit"
                accessibleName: Shell.tr("manage_groups", Shell.language)
                onActivated: {
                    controller.managing = true
                    Qt.callLater(() => screen.focusCard(0)) // qmllint disable type
                }
            }
        }
        // The manage mode's bar: what to do, the provider's order back, done.
        ManageBar {
            objectName: "manageBar"
            visible: controller.managing
            Layout.fillWidth: true
            Layout.leftMargin: 16 * Shell.unit
            Layout.rightMargin: 16 * Shell.unit
            Layout.topMargin: 12 * Shell.unit
            title: Shell.tr("manage_groups", Shell.language) + " · " + controller.title
            hint: screen.picked >= 0 ? Shell.tr("manage_groups_moving", Shell.language) : Shell.tr("manage_groups_hint", Shell.language)
            canRestore: controller.ownOrder
            onRestore: controller.restoreOrder()
            onDone: screen.stopManaging()
        }
        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true
            readonly property int columns: screen.grid.columns(screen.width / Shell.unit)
            ShimmerGrid {
                visible: screen.grid.status === "loading"
                width: parent.width
                columnCount: parent.columns
            }
            ErrorView {
                anchors.fill: parent
                visible: screen.grid.status === "failed"
                variant: "serverDown"
                onRetry: screen.grid.reload()
            }
            Text {
                textFormat: Text.PlainText
                objectName: "noCategories"
                anchors.centerIn: parent
                visible: screen.grid.status === "ready" && screen.grid.cards.length === 0
                text: Shell.tr("no_results_found", Shell.language)
                color: "#b8bfcc"; font.family: Shell.theme.fontFamily; font.pixelSize: 18 * Shell.scale
            }
            GridView {
                keyNavigationEnabled: false
                id: cards
                objectName: "categoryGrid"
                anchors.fill: parent
                anchors.leftMargin: 16 * Shell.unit - gap / 2
                anchors.rightMargin: 16 * Shell.unit - gap / 2
                visible: screen.grid.status === "ready"
                readonly property real gap: 14 * Shell.unit
                cellWidth: width / parent.columns
                cellHeight: cellWidth / 1.6
                clip: true
                model: screen.grid.cards
                boundsBehavior: Flickable.DragAndOvershootBounds
                // Pulled down far enough and let go: reload.
                onDragEnded: if (contentY < -80 * Shell.unit) screen.grid.reload()
                // qmllint disable unqualified
                delegate: Item {
                    id: cell
                    required property var modelData
                    required property int index
                    width: cards.cellWidth
                    height: cards.cellHeight
                    function focusCard() { card.forceActiveFocus() }
                    CategoryCard {
                        id: card
                        objectName: "categoryCard_" + cell.index
                        anchors.fill: parent
                        anchors.margins: cards.gap / 2
                        item: cell.modelData
                        managing: screen.grid.managing
                        picked: screen.picked === cell.index
                        initialFocus: cell.index === 0
                        onActivated: {
                            if (screen.picked >= 0) {
                                screen.picked = -1  // dropped where it is
                            } else if (screen.grid.managing) {
                                groupSheet.index = cell.index
                                groupSheet.choices = screen.grid.groupActions(cell.index)
                                groupSheet.open()
                            } else {
                                screen.grid.open(cell.index)
                            }
                        }
                        // A group picked up moves with the arrows: one card sideways, a row up
                        // or down.
                        Keys.onPressed: (event) => {
                            if (!card.picked)
                                return
                            const columns = cards.parent.columns
                            const step = event.key === Qt.Key_Left ? -1 : event.key === Qt.Key_Right ? 1
                                       : event.key === Qt.Key_Up ? -columns : event.key === Qt.Key_Down ? columns : 0
                            if (step !== 0) {
                                screen.movePicked(Shell.rightToLeft && Math.abs(step) === 1 ? -step : step)
                                event.accepted = true
                            } else if (event.key === Qt.Key_Escape || event.key === Qt.Key_Back) {
                                screen.picked = -1
                                event.accepted = true
                            }
                        }
                    }
                }
                // qmllint enable unqualified
            }
        }
    }
}
