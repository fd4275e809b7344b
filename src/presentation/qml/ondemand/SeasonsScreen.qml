import QtQuick
import QtQuick.Layouts
import Quorvel

// A series' seasons and episodes: the seasons on the left (chips above on a portrait screen),
// the selected season's episodes on the right with their progress marks.
AppScreen {
    id: screen
    objectName: "seasonsScreen"
    readonly property SeasonsController seasons: SeasonsController {}
    readonly property bool portrait: height > width
    readonly property real thumbWidth: (portrait ? Math.max(90, Math.min(140, width / Shell.unit * 0.28))
                                                 : Math.max(110, Math.min(160, width / Shell.unit * 0.18))) * Shell.unit
    Component.onCompleted: screen.seasons.start(screen.routeArguments)

    DetailsBackdrop {
        anchors.fill: parent
        pictures: screen.seasons.backdrops
    }

    // qmllint disable unqualified
    Component {
        id: episodeHeading
        RowLayout {
            spacing: 10 * Shell.unit
            Text {
                textFormat: Text.PlainText
                text: Shell.tr("episodes", Shell.language)
                color: "white"; font.family: Shell.theme.fontFamily; font.pixelSize: 18 * Shell.scale; font.bold: true
            }
            Rectangle {
                visible: screen.seasons.seasons.length > 0
                radius: 10 * Shell.unit
                color: Shell.theme.primary
                implicitWidth: chipText.implicitWidth + 16 * Shell.unit
                implicitHeight: chipText.implicitHeight + 6 * Shell.unit
                Text {
                    id: chipText
                    textFormat: Text.PlainText
                    anchors.centerIn: parent
                    text: screen.seasons.seasons[screen.seasons.selected] || ""
                    color: "white"; font.family: Shell.theme.fontFamily; font.pixelSize: 12 * Shell.scale; font.bold: true
                }
            }
            Item { Layout.fillWidth: true }
            Text {
                textFormat: Text.PlainText
                objectName: "episodeCount"
                visible: screen.seasons.seasons.length > 0
                text: screen.seasons.episodes.length + " " + Shell.tr("episodes", Shell.language)
                color: "#b8bfcc"; font.family: Shell.theme.fontFamily; font.pixelSize: 13 * Shell.scale
            }
        }
    }
    Component {
        id: episodeList
        ListView {
            keyNavigationEnabled: false
            objectName: "episodeList"
            clip: true
            spacing: 10 * Shell.unit
            boundsBehavior: Flickable.StopAtBounds
            model: screen.seasons.episodes
            delegate: EpisodeCard {
                required property var modelData
                required property int index
                objectName: "episodeCard_" + index
                width: ListView.view.width
                item: modelData
                thumbWidth: screen.thumbWidth
                onPlay: screen.seasons.play(index)
                onDownload: screen.seasons.download(index)
            }
        }
    }
    // qmllint enable unqualified

    RowLayout {
        visible: !screen.portrait
        anchors.fill: parent
        anchors.topMargin: 80 * Shell.unit
        anchors.bottomMargin: 20 * Shell.unit
        anchors.leftMargin: 20 * Shell.unit
        anchors.rightMargin: 20 * Shell.unit
        spacing: 16 * Shell.unit
        Rectangle {
            Layout.fillHeight: true
            Layout.preferredWidth: Math.max(160, Math.min(260, (screen.width / Shell.unit - 40) * 0.25)) * Shell.unit
            radius: 14 * Shell.unit
            color: "#99101318"
            ColumnLayout {
                anchors.fill: parent
                anchors.margins: 12 * Shell.unit
                spacing: 10 * Shell.unit
                Text {
                    textFormat: Text.PlainText
                    text: Shell.tr("seasons", Shell.language)
                    color: "white"; font.family: Shell.theme.fontFamily; font.pixelSize: 18 * Shell.scale; font.bold: true
                }
                ListView {
                    keyNavigationEnabled: false
                    objectName: "seasonList"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    clip: true
                    spacing: 8 * Shell.unit
                    model: screen.portrait ? [] : screen.seasons.seasons
                    // qmllint disable unqualified
                    delegate: SeasonCard {
                        required property string modelData
                        required property int index
                        objectName: "seasonCard_" + index
                        width: ListView.view.width
                        label: Shell.tr("season", Shell.language) + " " + modelData
                        selected: index === screen.seasons.selected
                        initialFocus: index === 0
                        onChosen: screen.seasons.selected = index
                    }
                    // qmllint enable unqualified
                }
            }
        }
        Rectangle {
            Layout.fillWidth: true
            Layout.fillHeight: true
            radius: 14 * Shell.unit
            color: "#99101318"
            ColumnLayout {
                anchors.fill: parent
                anchors.margins: 12 * Shell.unit
                spacing: 10 * Shell.unit
                Loader { Layout.fillWidth: true; sourceComponent: episodeHeading }
                Loader { Layout.fillWidth: true; Layout.fillHeight: true; sourceComponent: screen.portrait ? null : episodeList }
            }
        }
    }
    ColumnLayout {
        visible: screen.portrait
        anchors.fill: parent
        anchors.topMargin: 80 * Shell.unit
        anchors.bottomMargin: 20 * Shell.unit
        anchors.leftMargin: 16 * Shell.unit
        anchors.rightMargin: 16 * Shell.unit
        spacing: 10 * Shell.unit
        ListView {
            keyNavigationEnabled: false
            objectName: "seasonChips"
            Layout.fillWidth: true
            Layout.preferredHeight: 46 * Shell.unit
            orientation: ListView.Horizontal
            spacing: 8 * Shell.unit
            model: screen.portrait ? screen.seasons.seasons : []
            // qmllint disable unqualified
            delegate: SeasonCard {
                required property string modelData
                required property int index
                chip: true
                label: modelData
                selected: index === screen.seasons.selected
                initialFocus: index === 0
                onChosen: screen.seasons.selected = index
            }
            // qmllint enable unqualified
        }
        Loader { Layout.fillWidth: true; sourceComponent: episodeHeading }
        Loader { Layout.fillWidth: true; Layout.fillHeight: true; sourceComponent: screen.portrait ? episodeList : null }
    }
    DetailsBar {
        anchors.left: parent.left
        anchors.right: parent.right
        title: screen.seasons.name
        logo: screen.seasons.serverLogo
        showFavourite: false
        onBackActivated: screen.back()
    }
}
