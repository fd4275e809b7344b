import QtQuick
import Quorvel

// One favourites page: a grid of channel cards (2.5 times as wide as high) or of posters (0.7),
// 14 pixels apart, or the centred "no favorites" text.
Item {
    id: page
    property var items: []
    property bool wideCards: false
    property int columns: 3
    property string kindIcon: "movie"
    property bool takesFirstFocus: false
    signal activated(int index)

    Text {
        textFormat: Text.PlainText
        objectName: "noFavorites_" + page.objectName
        anchors.centerIn: parent
        visible: page.items.length === 0
        text: Shell.tr("no_favorites", Shell.language)
        color: "#b8bfcc"
        font.family: Shell.theme.fontFamily
        font.pixelSize: 18 * Shell.scale
    }
    GridView {
        keyNavigationEnabled: false
        id: grid
        objectName: "favouriteGrid"
        anchors.fill: parent
        anchors.leftMargin: 24 * Shell.unit - gap / 2
        anchors.rightMargin: 24 * Shell.unit - gap / 2
        readonly property real gap: 14 * Shell.unit
        readonly property real cardWidth: width / page.columns - gap
        visible: page.items.length > 0
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        cellWidth: width / page.columns
        cellHeight: (page.wideCards ? cardWidth / 2.5 : cardWidth / 0.7 + 28 * Shell.unit) + gap
        cacheBuffer: cellHeight * 2
        model: page.items
       
        // qmllint disable unqualified
        delegate: Item {
            id: cell
            required property var modelData
            required property int index
            width: grid.cellWidth
            height: grid.cellHeight
            Loader {
                anchors.centerIn: parent
                width: grid.cardWidth
                height: grid.cellHeight - grid.gap
                sourceComponent: page.wideCards ? liveCard : posterCard
            }
            Component {
                id: liveCard
                FavouriteLiveCard {
                    objectName: "favouriteCard_" + cell.index
                    item: cell.modelData
                    initialFocus: page.takesFirstFocus && cell.index === 0
                    onActivated: page.activated(cell.index)
                }
            }
            Component {
                id: posterCard
                FavouritePosterCard {
                    objectName: "favouriteCard_" + cell.index
                    item: cell.modelData
                    kindIcon: page.kindIcon
                    initialFocus: page.takesFirstFocus && cell.index === 0
                    onActivated: page.activated(cell.index)
                }
            }
        }
        // qmllint enable unqualified
    }
}
