import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quorvel

// A movie's details: backdrop, poster and stars, facts, cast and plot; play (from where the
// profile stopped, or from the start), download, trailer; the favourite heart in the bar.
AppScreen {
    id: screen
    objectName: "movieDetailsScreen"
    readonly property MovieDetailsController movie: MovieDetailsController {}
    readonly property bool ready: screen.movie.status === "ready"
    Component.onCompleted: screen.movie.start(screen.routeArguments)
    // The details arrive after the screen has given its first focus (to the back button):
    // the primary action takes it then, unless the user has moved on.
    onReadyChanged: if (screen.ready && screen.StackView.status === StackView.Active
                        && (!screen.activeFocus || Window.activeFocusItem?.objectName === "detailsBack"))
                        primaryAction.forceActiveFocus()

    DetailsBackdrop {
        objectName: "detailsBackdrop"
        anchors.fill: parent
        pictures: screen.movie.backdrops
    }
    LoadingWidget { anchors.centerIn: parent; visible: screen.movie.status === "loading" }
    Text {
        textFormat: Text.PlainText
        objectName: "detailsFailed"
        anchors.centerIn: parent
        visible: screen.movie.status === "failed"
        text: Shell.tr("failed_to_load", Shell.language)
        color: "white"; font.family: Shell.theme.fontFamily; font.pixelSize: 18 * Shell.scale
    }
    DetailsBody {
        anchors.fill: parent
        visible: screen.ready
        poster: screen.movie.poster
        stars: screen.movie.stars
        ratingText: screen.movie.ratingText
        facts: screen.movie.facts
        cast: screen.movie.cast
        plot: screen.movie.plot

        TvButton {
            id: primaryAction
            objectName: "playButton"
            Layout.fillWidth: true
            primary: true
            icon: "play_arrow"
            text: screen.movie.resumeAt >= 0
                  ? Shell.tr("resume", Shell.language) + " " + screen.movie.clockText(screen.movie.resumeAt)
                  : Shell.tr("play", Shell.language)
            initialFocus: screen.ready
            onActivated: screen.movie.play(false)
        }
        TvButton {
            objectName: "playFromStartButton"
            Layout.fillWidth: true
            visible: screen.movie.resumeAt >= 0
            icon: "replay"
            text: Shell.tr("play_from_start", Shell.language)
            onActivated: screen.movie.play(true)
        }
        TvButton {
            objectName: "downloadButton"
            Layout.fillWidth: true
            icon: screen.movie.downloaded ? "check_circle" : "download"
            text: Shell.tr(screen.movie.downloaded ? "in_downloads" : "download", Shell.language)
            enabled: !screen.movie.downloaded
            opacity: screen.movie.downloaded ? 0.6 : 1
            onActivated: screen.movie.download()
        }
        TvButton {
            objectName: "trailerButton"
            Layout.fillWidth: true
            visible: screen.movie.trailerUrl !== ""
            icon: "smart_display"
            text: Shell.tr("trailer", Shell.language)
            onActivated: Qt.openUrlExternally(screen.movie.trailerUrl)
        }
    }
    DetailsBar {
        anchors.left: parent.left
        anchors.right: parent.right
        title: screen.movie.name
        logo: screen.movie.serverLogo
        favourite: screen.movie.favourite
        canFavourite: screen.movie.canFavourite && screen.ready
        initialFocus: !screen.ready
        onBackActivated: screen.back()
        onFavouriteActivated: screen.movie.toggleFavourite()
    }
}
