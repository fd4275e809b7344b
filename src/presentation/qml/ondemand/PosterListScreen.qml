import QtQuick
import QtQuick.Layouts
import Quorvel

// The movies or series of one category: a grid of posters (only the visible ones exist, and
// they are reused while scrolling), the name filter and the sort menu in the header. A locked
// category asks for the PIN first.
AppScreen {
    id: screen
    objectName: "posterListScreen"
    readonly property PosterListController list: PosterListController {}
    readonly property bool series: (screen.routeArguments.kind || "") === "series"

    Component.onCompleted: screen.list.start(screen.routeArguments)
    onShown: if (screen.list.needsPin() && !pin.accepted) pin.open()

    PinDialog {
        id: pin
        objectName: "listPinDialog"
        property bool accepted: false
        // Accepted, the session is unlocked: the list is made again with what the lock hid.
        onFinished: (ok) => {
            if (!ok) {
                screen.back()
                return
            }
            pin.accepted = true
            screen.list.resort()
        }
    }
    Timer {
        id: debounce
        interval: 300
        property string text
        onTriggered: screen.list.setFilter(text)
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 8 * Shell.unit
        AppScreenHeader {
            Layout.fillWidth: true
            title: screen.routeArguments.title || ""
            icon: screen.series ? "video_library" : "movie"
            searchable: true
            onBackActivated: screen.back()
            onSearchChanged: (text) => { debounce.text = text; debounce.restart() }
            SortMenuButton {
                objectName: "sortButton"
                icon: "sort"
                kind: screen.series ? "series" : "movies"
                onModeChosen: screen.list.resort()
            }
        }
        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true
            readonly property int columns: screen.list.columns(screen.width / Shell.unit)
            LoadingWidget { anchors.centerIn: parent; visible: screen.list.status === "loading" }
            ErrorView {
                anchors.fill: parent
                visible: screen.list.status === "failed"
                variant: "serverDown"
                onRetry: screen.list.retry()
            }
            Text {
                textFormat: Text.PlainText
                objectName: "noPosters"
                anchors.centerIn: parent
                visible: screen.list.status === "ready" && screen.list.count === 0
                text: Shell.tr("no_results_found", Shell.language)
                color: "#b8bfcc"; font.family: Shell.theme.fontFamily; font.pixelSize: 18 * Shell.scale
            }
            GridView {
                keyNavigationEnabled: false
                id: posters
                objectName: "posterGrid"
                anchors.fill: parent
                anchors.leftMargin: 16 * Shell.unit - gap / 2
                anchors.rightMargin: 16 * Shell.unit - gap / 2
                visible: screen.list.status === "ready"
                readonly property real gap: 14 * Shell.unit
                cellWidth: width / parent.columns
                cellHeight: (cellWidth - gap) / 0.7 + 40 * Shell.unit + gap
                clip: true
                reuseItems: true
                cacheBuffer: cellHeight
                boundsBehavior: Flickable.StopAtBounds
                model: screen.list.model
                // A new filter shows its results from the top.
                Connections {
                    target: screen.list
                    function onFiltered() { posters.positionViewAtBeginning() }
                }
                // qmllint disable unqualified
                delegate: Item {
                    id: cell
                    required property int index
                    required property string name
                    required property string image
                    required property string rating
                    required property string adult
                    width: posters.cellWidth
                    height: posters.cellHeight
                    ListPosterCard {
                        objectName: "posterCard_" + cell.index
                        anchors.fill: parent
                        anchors.margins: posters.gap / 2
                        name: cell.name
                        image: cell.image
                        rating: cell.rating
                        adultFlag: cell.adult
                        kindIcon: screen.series ? "video_library" : "movie"
                        initialFocus: cell.index === 0
                        onActivated: screen.list.activate(cell.index)
                    }
                }
                // qmllint enable unqualified
            }
        }
    }
}
