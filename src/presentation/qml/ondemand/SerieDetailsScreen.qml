import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quorvel

// A series' details: backdrop, cover and stars, facts, cast and plot; "watch" opens its seasons
// and episodes; the favourite heart in the bar.
AppScreen {
    id: screen
    objectName: "serieDetailsScreen"
    readonly property SerieDetailsController serie: SerieDetailsController {}
    readonly property bool ready: screen.serie.status === "ready"
    Component.onCompleted: screen.serie.start(screen.routeArguments)
    // The details arrive after the screen has given its first focus (to the back button):
    // the primary action takes it then, unless the user has moved on.
    onReadyChanged: if (screen.ready && screen.StackView.status === StackView.Active
                        && (!screen.activeFocus || Window.activeFocusItem?.objectName === "detailsBack"))
                        primaryAction.forceActiveFocus()

    DetailsBackdrop {
        objectName: "detailsBackdrop"
        anchors.fill: parent
        pictures: screen.serie.backdrops
    }
    LoadingWidget { anchors.centerIn: parent; visible: screen.serie.status === "loading" }
    Text {
        textFormat: Text.PlainText
        objectName: "detailsFailed"
        anchors.centerIn: parent
        visible: screen.serie.status === "failed"
        text: Shell.tr("failed_to_load", Shell.language)
        color: "white"; font.family: Shell.theme.fontFamily; font.pixelSize: 18 * Shell.scale
    }
    DetailsBody {
        anchors.fill: parent
        visible: screen.ready
        poster: screen.serie.poster
        posterIcon: "video_library"
        stars: screen.serie.stars
        ratingText: screen.serie.ratingText
        facts: screen.serie.facts
        cast: screen.serie.cast
        plot: screen.serie.plot

        TvButton {
            id: primaryAction
            objectName: "watchButton"
            Layout.fillWidth: true
            primary: true
            icon: "play_arrow"
            text: Shell.tr("watch", Shell.language)
            initialFocus: screen.ready
            onActivated: screen.serie.watch()
        }
        TvButton {
            objectName: "trailerButton"
            Layout.fillWidth: true
            visible: screen.serie.trailerUrl !== ""
            icon: "smart_display"
            text: Shell.tr("trailer", Shell.language)
            onActivated: Qt.openUrlExternally(screen.serie.trailerUrl)
        }
    }
    DetailsBar {
        anchors.left: parent.left
        anchors.right: parent.right
        title: screen.serie.name
        logo: screen.serie.serverLogo
        favourite: screen.serie.favourite
        canFavourite: screen.serie.canFavourite && screen.ready
        initialFocus: !screen.ready
        onBackActivated: screen.back()
        onFavouriteActivated: screen.serie.toggleFavourite()
    }
}
