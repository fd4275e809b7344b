import QtQuick
import QtQuick.Layouts
import Quorvel

// Route "/search-live": live channels whose name holds the typed text, across every category;
// choosing one opens its category in the channel browser with the channel previewed.
AppScreen {
    id: screen
    objectName: "searchLiveScreen"
    readonly property LiveSearchController search: LiveSearchController {}

    Component.onCompleted: header.setSearch(screen.search.start(screen.routeArguments))
    Timer {
        id: debounce
        interval: 300
        property string text
        onTriggered: screen.search.setQuery(text)
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 8 * Shell.unit
        AppScreenHeader {
            id: header
            Layout.fillWidth: true
            title: Shell.tr("search", Shell.language)
            icon: "live_tv"
            searchable: true
            searchFirst: !Shell.isTV
            onBackActivated: screen.back()
            onSearchChanged: (text) => { debounce.text = text; debounce.restart() }
        }
        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true
            LoadingWidget { anchors.centerIn: parent; visible: screen.search.status === "loading" }
            Column {
                anchors.centerIn: parent
                visible: screen.search.status === "empty"
                spacing: 12 * Shell.unit
                Icon { anchors.horizontalCenter: parent.horizontalCenter; name: "search"; size: 72; color: "#5a6275" }
                Text {
                    textFormat: Text.PlainText
                    objectName: "typeToSearch"
                    text: Shell.tr("type_to_search_channels", Shell.language)
                    color: "#b8bfcc"; font.family: Shell.theme.fontFamily; font.pixelSize: 18 * Shell.scale
                }
            }
            Text {
                textFormat: Text.PlainText
                objectName: "noLiveResults"
                anchors.centerIn: parent
                visible: screen.search.status === "none"
                text: Shell.tr("no_results_found", Shell.language)
                color: "#b8bfcc"; font.family: Shell.theme.fontFamily; font.pixelSize: 18 * Shell.scale
            }
            ListView {
                keyNavigationEnabled: false
                id: results
                objectName: "liveResults"
                anchors.fill: parent
                anchors.margins: 16 * Shell.unit
                visible: screen.search.status === "ready"
                spacing: 8 * Shell.unit
                clip: true
                model: screen.search.results
                // qmllint disable unqualified
                delegate: SearchLiveTile {
                    required property var modelData
                    required property int index
                    objectName: "liveResult_" + index
                    width: results.width
                    item: modelData
                    initialFocus: Shell.isTV && index === 0
                    onActivated: screen.search.open(index)
                }
                // qmllint enable unqualified
            }
        }
    }
}
