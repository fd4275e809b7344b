import QtQuick
import QtQuick.Layouts
import Quorvel

// The categories of movies or of series: shortcut cards, then one card per category, filtered
// by the header's search field. Pulling the grid down reloads the categories.
AppScreen {
    id: screen
    property alias kind: controller.kind
    // Buttons the header shows beside the search field.
    property alias headerActions: header.actions
    readonly property CategoryGridController grid: CategoryGridController { id: controller }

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
            Layout.fillWidth: true
            title: screen.grid.title
            icon: screen.kind === "series" ? "video_library" : screen.kind === "live" ? "live_tv" : "movie"
            searchable: true
            onBackActivated: screen.back()
            onSearchChanged: (text) => { debounce.text = text; debounce.restart() }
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
                    CategoryCard {
                        objectName: "categoryCard_" + cell.index
                        anchors.fill: parent
                        anchors.margins: cards.gap / 2
                        item: cell.modelData
                        initialFocus: cell.index === 0
                        onActivated: screen.grid.open(cell.index)
                    }
                }
                // qmllint enable unqualified
            }
        }
    }
}
