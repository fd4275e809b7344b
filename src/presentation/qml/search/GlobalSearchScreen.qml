import QtQuick
import QtQuick.Layouts
import Quorvel

// Search over the whole catalogue: one query, the live channels, movies and series that match it
// in three tabs. Each tab shows its hint, a progress indicator while its list loads, the results
// or "no results".
AppScreen {
    id: screen
    objectName: "globalSearchScreen"
    readonly property GlobalSearchController search: GlobalSearchController {}
    readonly property var tabState: screen.search.tabs[screen.search.tab] || ({})
    readonly property var results: tabState.results || []

    ColumnLayout {
        anchors.fill: parent
        spacing: 12 * Shell.unit
        AppScreenHeader {
            Layout.fillWidth: true
            title: Shell.tr("search", Shell.language)
            icon: "search"
            searchable: true
            searchFirst: true
            onSearchChanged: (text) => { screen.search.text = text }
            onBackActivated: screen.back()
        }
        ScreenTabs {
            Layout.leftMargin: 24 * Shell.unit
            Layout.rightMargin: 24 * Shell.unit
            tabs: [{ key: "live", icon: "live_tv" }, { key: "movies", icon: "movie" }, { key: "series", icon: "video_library" }]
            current: screen.search.tab
            onSelected: (index) => { screen.search.tab = index }
        }
        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true
            EmptyHint {
                objectName: "searchHint"
                anchors.centerIn: parent
                visible: screen.tabState.state === "hint"
                icon: "search"
                textKey: screen.tabState.hintKey || ""
            }
            LoadingWidget {
                anchors.centerIn: parent
                visible: screen.tabState.state === "loading"
            }
            EmptyHint {
                objectName: "searchNoResults"
                anchors.centerIn: parent
                visible: screen.tabState.state === "none"
                icon: "search_off"
                textKey: "no_results_found"
            }
            ListView {
                keyNavigationEnabled: false
                id: list
                objectName: "searchResults"
                anchors.fill: parent
                anchors.leftMargin: 24 * Shell.unit
                anchors.rightMargin: 24 * Shell.unit
                visible: screen.tabState.state === "results"
                clip: true
                spacing: 8 * Shell.unit
                boundsBehavior: Flickable.StopAtBounds
                // Rows are made as the list scrolls: a row just below the view exists for the
                // arrow keys to reach.
                cacheBuffer: 160 * Shell.unit
                model: screen.results
                delegate: SearchRow {
                    required property var modelData
                    required property int index
                    objectName: "searchRow_" + index
                    width: ListView.view.width
                    item: modelData
                    isMovie: screen.search.tab === 1 // qmllint disable unqualified
                    initialFocus: Shell.isTV && index === 0
                    onActivated: screen.search.activate(screen.search.tab, index) // qmllint disable unqualified
                }
            }
        }
    }
}
