import QtQuick
import QtQuick.Controls
import Quorvel

// The player frame around a video, for every engine, live and on demand. The controls of later
// screens replace the small title layer; the frame keeps the back rule, the reconnecting pill and
// the failure panel.
AppScreen {
    id: screen
    handlesBack: true
    ownArrows: player.live
    onBackRequested: player.back()

    PlayerController { id: player }
    // Live: what is on the channel now and next, and the channels watched last.
    LiveChannelInfo { id: channelInfo }
    readonly property var video: player.video
    property bool showZapList: false
    Component.onCompleted: {
        player.start(screen.routeArguments)
        channelInfo.streamId = player.streamId()
    }
    Component.onDestruction: player.close()

    Rectangle { anchors.fill: parent; color: "black" }
    VideoView {
        id: videoView
        anchors.fill: parent
        player: player
        aspectRatio: screen.video.aspectValue
    }
    readonly property bool hasFrame: videoView.hasFrame
    // Until the first picture: a progress indicator on black.
    LoadingWidget { anchors.centerIn: parent; visible: !screen.hasFrame && player.reconnectState !== "failed" }

    // OK shows the controls again (on demand with the focus on play/pause). Live: Space or K
    // pause, M mute, up and down the volume (on a TV set, where the set has the volume, the next
    // and previous channel), Page Up / Down and the channel keys zap, Backspace or L return to
    // the channel watched before, F and Escape go back to the browser's preview (not on a TV
    // set, where Back does).
    Keys.onPressed: (event) => {
        if (FocusNav.isOkKey(event.key, false)) {
            screen.video.toggleControls(true)
            if (!player.live)
                onDemandControls.focusPlay()
            else
                liveControls.focusFirst()
            event.accepted = true
            return
        }
        if (!player.live)
            return
        // With a control focused, up and down move between the controls; on the picture they
        // change the volume, or on a TV set (which has its own volume) the channel.
        const onPicture = screen.Window.activeFocusItem === screen
        switch (event.key) {
        case Qt.Key_Space: case Qt.Key_K: case Qt.Key_MediaTogglePlayPause:
            player.togglePlay(); break
        case Qt.Key_M: case Qt.Key_VolumeMute:
            player.toggleMute(); break
        case Qt.Key_Up:
            if (!onPicture) return
            if (Shell.isTV) player.closeWith("next"); else player.stepVolume(5)
            break
        case Qt.Key_Down:
            if (!onPicture) return
            if (Shell.isTV) player.closeWith("prev"); else player.stepVolume(-5)
            break
        case Qt.Key_PageUp: case Qt.Key_ChannelUp: case Qt.Key_MediaNext:
            player.closeWith("next"); break
        case Qt.Key_PageDown: case Qt.Key_ChannelDown: case Qt.Key_MediaPrevious:
            player.closeWith("prev"); break
        case Qt.Key_Backspace: case Qt.Key_L:
            player.closeWith("recall"); break
        case Qt.Key_F:
            if (!Shell.isTV) player.closeWith("minimize")
            break
        case Qt.Key_Escape:
            if (!Shell.isTV) { player.closeWith("minimize"); break }
            return
        default:
            return
        }
        event.accepted = true
    }
    // Live: a quick horizontal swipe over the picture zaps.
    DragHandler {
        target: null
        enabled: player.live
        yAxis.enabled: false
        property real lastVelocity: 0
        onCentroidChanged: if (active) lastVelocity = centroid.velocity.x
        onActiveChanged: if (!active) player.swipeEnded(lastVelocity)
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
    LiveControls {
        id: liveControls
        objectName: "liveControls"
        player: player
        info: channelInfo
        visible: player.live && screen.video.showControls
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        onZapListRequested: {
            screen.showZapList = !screen.showZapList
            if (screen.showZapList)
                Qt.callLater(zapList.focusFirst) // qmllint disable type
        }
    }
    ZapListOverlay {
        id: zapList
        objectName: "zapList"
        visible: player.live && screen.showZapList && channels.length > 0
        channels: channelInfo.recent
        anchors.left: parent.left
        anchors.bottom: parent.bottom
        anchors.margins: 16 * Shell.unit
        anchors.bottomMargin: 16 * Shell.unit + (liveControls.visible ? liveControls.height : 0)
        onChosen: (streamId) => {
            screen.showZapList = false
            player.chooseRecent(streamId)
        }
        onCloseRequested: {
            screen.showZapList = false
            screen.forceActiveFocus()
        }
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
