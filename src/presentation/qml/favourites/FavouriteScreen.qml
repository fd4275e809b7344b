import QtQuick
import QtQuick.Layouts
import Quorvel

// The profile's favourite live channels, movies and series in three tabs. The three pages stay
// alive side by side, so each keeps its scroll position when the user switches tabs.
AppScreen {
    id: screen
    objectName: "favouriteScreen"
    readonly property FavouriteController favourites: FavouriteController {}
    property int tab: screen.favourites.initialTab(screen.routeArguments)

    ColumnLayout {
        anchors.fill: parent
        spacing: 12 * Shell.unit
        AppScreenHeader {
            Layout.fillWidth: true
            title: Shell.tr("favorites", Shell.language)
            icon: "favorite"
            onBackActivated: screen.back()
        }
        ScreenTabs {
            objectName: "favouriteTabs"
            Layout.leftMargin: 24 * Shell.unit
            Layout.rightMargin: 24 * Shell.unit
            tabs: [{ key: "live", icon: "live_tv" }, { key: "movies", icon: "movie" }, { key: "series", icon: "video_library" }]
            current: screen.tab
            initialFocus: screen.tab === 0
            onSelected: (index) => { screen.tab = index }
        }
        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true
            FavouriteGrid {
                objectName: "favouritesLive"
                anchors.fill: parent
                visible: screen.tab === 0
                items: screen.favourites.live
                wideCards: true
                columns: screen.favourites.liveColumns(screen.width / Shell.unit)
                kindIcon: "live_tv"
                takesFirstFocus: screen.tab === 0 && items.length > 0
                onActivated: (index) => screen.favourites.activate(0, index)
            }
            FavouriteGrid {
                objectName: "favouritesMovies"
                anchors.fill: parent
                visible: screen.tab === 1
                items: screen.favourites.movies
                columns: screen.favourites.posterColumns(screen.width / Shell.unit)
                kindIcon: "movie"
                takesFirstFocus: screen.tab === 1
                onActivated: (index) => screen.favourites.activate(1, index)
            }
            FavouriteGrid {
                objectName: "favouritesSeries"
                anchors.fill: parent
                visible: screen.tab === 2
                items: screen.favourites.series
                columns: screen.favourites.posterColumns(screen.width / Shell.unit)
                kindIcon: "video_library"
                takesFirstFocus: screen.tab === 2
                onActivated: (index) => screen.favourites.activate(2, index)
            }
        }
    }
}
