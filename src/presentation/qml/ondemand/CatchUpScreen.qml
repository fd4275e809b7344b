import QtQuick
import QtQuick.Layouts
import Quorvel

// Continue watching: the profile's movies and episodes in two tabs, each card resuming where the
// user stopped.
AppScreen {
    id: screen
    objectName: "catchUpScreen"
    readonly property CatchUpController catchUp: CatchUpController {}
    property int tab: 0
    readonly property int columns: screen.catchUp.columns(screen.width / Shell.unit)

    ColumnLayout {
        anchors.fill: parent
        spacing: 12 * Shell.unit
        AppScreenHeader {
            Layout.fillWidth: true
            title: Shell.tr("catch_up", Shell.language)
            icon: "history"
            onBackActivated: screen.back()
        }
        ScreenTabs {
            objectName: "catchUpTabs"
            Layout.leftMargin: 24 * Shell.unit
            tabs: [{ key: "movies", icon: "movie" }, { key: "series", icon: "tv" }]
            current: screen.tab
            initialFocus: screen.tab === 0
            onSelected: (index) => { screen.tab = index }
        }
        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true
            Repeater {
                model: 2
                // qmllint disable unqualified
                delegate: Item {
                    id: page
                    required property int index
                    readonly property var cards: page.index === 0 ? screen.catchUp.movies : screen.catchUp.series
                    anchors.fill: parent
                    visible: screen.tab === page.index
                    Text {
                        textFormat: Text.PlainText
                        objectName: "noCatchUp_" + page.index
                        anchors.centerIn: parent
                        visible: page.cards.length === 0
                        text: Shell.tr("no_catch_up", Shell.language)
                        color: "#b8bfcc"; font.family: Shell.theme.fontFamily; font.pixelSize: 18 * Shell.scale
                    }
                    GridView {
                        keyNavigationEnabled: false
                        id: grid
                        objectName: "catchUpGrid_" + page.index
                        anchors.fill: parent
                        anchors.leftMargin: 24 * Shell.unit - gap / 2
                        anchors.rightMargin: 24 * Shell.unit - gap / 2
                        readonly property real gap: 14 * Shell.unit
                        visible: page.cards.length > 0
                        clip: true
                        boundsBehavior: Flickable.StopAtBounds
                        cellWidth: width / screen.columns
                        cellHeight: (cellWidth - gap) / 1.3 + gap
                        model: page.cards
                        delegate: Item {
                            id: cell
                            required property var modelData
                            required property int index
                            width: grid.cellWidth
                            height: grid.cellHeight
                            CatchUpCard {
                                objectName: "catchUpCard_" + page.index + "_" + cell.index
                                anchors.fill: parent
                                anchors.margins: grid.gap / 2
                                item: cell.modelData
                                initialFocus: cell.index === 0 && screen.tab === page.index
                                onActivated: screen.catchUp.play(page.index, cell.index)
                            }
                        }
                    }
                }
                // qmllint enable unqualified
            }
        }
    }
}
