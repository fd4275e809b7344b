import QtQuick
import QtQuick.Controls
import Quorvel

// The player frame around a video, for every engine, live and on demand. The controls of later
// screens replace the small title layer; the frame keeps the back rule, the reconnecting pill and
// the failure panel.
AppScreen {
    id: screen
    handlesBack: true
    onBackRequested: player.back()

    PlayerController { id: player }
    readonly property var video: player.video
    Component.onCompleted: player.start(screen.routeArguments)
    Component.onDestruction: player.close()

    Rectangle { anchors.fill: parent; color: "black" }
    // mpv draws straight into the scene when Qt Quick uses OpenGL; otherwise pictures come as
    // images. A view that cannot start OpenGL falls back to images.
    Loader {
        id: videoView
        anchors.fill: parent
        // One decision once the engine is known, so no view is made only to be replaced.
        sourceComponent: player.backend === "" ? null
                       : player.backend === "mpv" && player.openGlVideo(screen) && !glFailed ? glSurface : imageSurface
        property bool glFailed: false
    }
    readonly property bool hasFrame: (videoView.item as MpvVideoSurface)?.hasFrame
                                     || (videoView.item as VideoSurface)?.hasFrame || false
    // Whichever view is made gets the engine and the picture's shape the same way.
    Binding { target: videoView.item; property: "engine"; value: player.engine; when: videoView.item !== null }
    Binding { target: videoView.item; property: "aspectRatio"; value: screen.video.aspectValue; when: videoView.item !== null }
    Connections {
        target: videoView.item as MpvVideoSurface
        function onFailedChanged() { if ((videoView.item as MpvVideoSurface)?.failed) videoView.glFailed = true }
    }
    Component {
        id: glSurface
        MpvVideoSurface { objectName: "videoSurface" }
    }
    Component {
        id: imageSurface
        VideoSurface { objectName: "videoSurface" }
    }
    // Until the first picture: a progress indicator on black.
    LoadingWidget { anchors.centerIn: parent; visible: !screen.hasFrame && player.reconnectState !== "failed" }

    // OK shows the controls again (on demand with the focus on play/pause).
    Keys.onPressed: (event) => {
        if (FocusNav.isOkKey(event.key)) {
            screen.video.toggleControls(true)
            if (!player.live)
                onDemandControls.focusPlay()
            event.accepted = true
        }
    }
    // A click on the picture shows or hides the controls; on demand a double tap seeks 10 s,
    // forward on the right half, back on the left.
    TapHandler {
        onTapped: {
            screen.video.toggleControls(!screen.video.showControls)
            screen.forceActiveFocus()
        }
        onDoubleTapped: (eventPoint) => {
            if (!player.live)
                player.seekRelative(eventPoint.position.x >= screen.width / 2 ? 10 : -10)
        }
    }
    OnDemandControls {
        id: onDemandControls
        objectName: "onDemandControls"
        player: player
        visible: !player.live && player.backend !== "" && screen.video.showControls
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
    }
    SeekBubble {
        objectName: "seekBubble"
        video: screen.video as VideoCubit
        anchors.verticalCenter: parent.verticalCenter
        x: screen.video.isSeekForward ? parent.width * 0.75 - width / 2 : parent.width * 0.25 - width / 2
    }
    BingeOverlay {
        objectName: "bingeOverlay"
        player: player
        visible: player.upNextVisible
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 16 * Shell.unit
        // Above the controls while they show.
        anchors.bottomMargin: (onDemandControls.visible ? onDemandControls.height : 16 * Shell.unit)
    }
    Rectangle {
        objectName: "playerTitleBar"
        visible: screen.video.showControls
        anchors.top: parent.top
        width: parent.width
        height: 64 * Shell.unit
        gradient: Gradient {
            GradientStop { position: 0; color: "#cc000000" }
            GradientStop { position: 1; color: "#00000000" }
        }
        Row {
            anchors.verticalCenter: parent.verticalCenter
            x: 24 * Shell.unit
            spacing: 10 * Shell.unit
            Rectangle {  // stream health
                objectName: "streamHealthDot"
                visible: player.supervised
                width: 9; height: 9; radius: 4.5
                anchors.verticalCenter: parent.verticalCenter
                color: player.health === "poor" ? "#E74C3C" : player.health === "fair" ? "#F1C40F" : "#2ECC71"
                ToolTip.visible: dotHover.hovered
                ToolTip.text: Shell.tr("stream_health_" + player.health, Shell.language)
                HoverHandler { id: dotHover }
            }
            Text {
                objectName: "playerTitle"
                text: player.title
                color: "white"; font.family: Shell.theme.fontFamily; font.pixelSize: 20 * Shell.scale; font.bold: true
            }
        }
    }
    // Reconnecting: a pill under the top edge.
    Rectangle {
        objectName: "reconnectingPill"
        visible: player.reconnectState === "reconnecting"
        anchors.horizontalCenter: parent.horizontalCenter
        y: 12
        height: 44; radius: 22
        width: pillRow.implicitWidth + 32
        color: "#b3000000"
        border.color: Qt.rgba(Shell.theme.primary.r, Shell.theme.primary.g, Shell.theme.primary.b, 0.5)
        Row {
            id: pillRow
            anchors.centerIn: parent
            spacing: 10
            BusyIndicator { width: 22; height: 22; running: parent.visible }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: Shell.tr("reconnecting", Shell.language)
                color: "white"; font.family: Shell.theme.fontFamily; font.pixelSize: 14 * Shell.scale; font.weight: Font.DemiBold
            }
        }
    }
    // Failed: the whole video covered, with a retry.
    Rectangle {
        objectName: "failurePanel"
        anchors.fill: parent
        visible: player.reconnectState === "failed"
        color: "#e0000000"
        ErrorView {
            anchors.fill: parent
            variant: "streamUnavailable"
            onRetry: player.retry()
        }
    }
}
