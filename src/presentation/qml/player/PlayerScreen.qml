import QtQuick
import QtQuick.Controls
import Quorvel

// The player frame around a video, for every engine, live and on demand: the picture, the one
// control layer (top bar, the live or on-demand controls, the options panel with its pickers and
// sheets), the keyboard shortcuts, the back rule, the reconnecting pill and the failure panel.
AppScreen {
    id: screen
    objectName: "playerScreen"
    handlesBack: true
    // The arrows mean something on the picture (volume, seeking, channels); from a control they
    // move the focus.
    ownArrows: true
    // Back closes the innermost thing first: the recent channels, then the controls, then the player.
    onBackRequested: {
        if (zapList.visible) {
            screen.showZapList = false
            screen.focusControlsOrPicture()
        } else {
            player.back()
        }
    }

    PlayerController { id: player }
    // Live: what is on the channel now and next, and the channels watched last.
    LiveChannelInfo { id: channelInfo }
    readonly property var video: player.video
    readonly property PlayerControls controls: player.controls
    property bool showZapList: false
    Component.onCompleted: {
        player.start(screen.routeArguments)
        channelInfo.streamId = player.streamId()
    }
    // A channel change plays on in this screen: the programmes follow the channel.
    Connections {
        target: player
        function onSessionChanged() { channelInfo.streamId = player.streamId() }
    }
    Component.onDestruction: player.close()
    // The picture holds the focus on a computer (its keys are the shortcuts); on a TV set the
    // shown controls take it, except live, where up and down on the picture change the channel
    // and OK moves into the controls.
    onShown: Qt.callLater(screen.focusControlsOrPicture) // qmllint disable type
    function focusControlsOrPicture() {
        if (screen.popupOpen())
            return
        if (Shell.isTV && screen.video.showControls && !player.live)
            screen.focusFirstControl()
        else
            screen.forceActiveFocus()
    }
    function focusControlsOnTv() {
        if (Shell.isTV && !player.live && screen.video.showControls && !screen.popupOpen())
            screen.focusFirstControl()
    }
    function focusFirstControl() {
        // The control the focus was on when they hid comes back first: OK on it then acts.
        const last = screen.lastControl
        screen.lastControl = null
        if (last && last.visible && last.enabled && controlsLayer.visible) {
            last.forceActiveFocus(Qt.OtherFocusReason)
            return
        }
        if (!player.live)
            onDemandControls.focusPlay()
        else
            liveControls.focusFirst()
    }
    property Item lastControl: null
    // The controls shown take the focus on a TV set; hidden, they give it back to the picture.
    readonly property bool controlsShown: screen.video.showControls
    onControlsShownChanged: {
        if (controlsShown) {
            Qt.callLater(screen.focusControlsOnTv) // qmllint disable type
        } else if (controlsLayer.activeFocus) {
            screen.lastControl = screen.Window.activeFocusItem
            screen.forceActiveFocus()
        }
    }
    // The focus moving among the controls (by key, Tab or pointer) keeps them shown.
    Connections {
        target: screen.Window.window
        function onActiveFocusItemChanged() {
            if (controlsLayer.activeFocus)
                screen.controls.restartAutoHide()
        }
    }
    SettingsController {
        id: playerSettings
        // The subtitle look edited from the player: the picture follows at once.
        onChanged: screen.controls.applySubtitleStyle()
    }
    function runOption(action) {
        switch (action) {
        case "audio":
            // Nothing to choose: no picker (an engine without a choice still says so).
            if (!screen.controls.canChooseTracks || screen.controls.hasAudioChoice)
                audioPicker.open()
            break
        case "subtitles": subtitlePicker.open(); break
        case "cast":
            if (castController.casting)
                castController.stop()
            else
                castPicker.open()
            break
        case "stream_info": streamInfoSheet.open(); break
        case "sleep_timer": sleepSheet.open(); break
        case "stream_quality": qualitySheet.open(); break
        case "subtitle_appearance": subtitleSheet.open(); break
        case "recent_channels":
            screen.showZapList = true
            Qt.callLater(zapList.focusFirst) // qmllint disable type
            break
        }
    }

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

    // Keys. On a computer, from the picture (which keeps the focus while the controls show,
    // until Tab moves into them): Space or K pause, M mute, up and down the volume, on demand
    // left and right seek 10 s (live too, from the back buffer), F (and Escape live) leave. Live also: Page Up / Down,
    // the channel and media keys zap, Backspace or L return to the channel watched before; on a
    // TV set, up and down on the picture change the channel. Any other key while the controls
    // are hidden only shows them (Back never does).
    Keys.onPressed: (event) => {
        // Every key is use of the controls, the arrows that moved among them too: they stay.
        screen.controls.restartAutoHide()
        if (event.accepted)
            return
        const onPicture = screen.Window.activeFocusItem === screen
        if (screen.handleShortcut(event.key, onPicture)) {
            event.accepted = true
            return
        }
        const backKey = event.key === Qt.Key_Escape || event.key === Qt.Key_Back || event.key === Qt.Key_Backspace
        const tab = event.key === Qt.Key_Tab || event.key === Qt.Key_Backtab
        if (onPicture && screen.video.showControls && (tab || FocusNav.isOkKey(event.key, false))) {
            screen.focusFirstControl()
            event.accepted = true
            return
        }
        // On a TV set the controls a key shows take the focus; on a computer the picture keeps
        // it (its arrows seek and set the volume) until Tab moves into them.
        if (!screen.video.showControls && !backKey) {
            screen.controls.tapped()
            if (Shell.isTV || tab)
                screen.focusFirstControl()
            event.accepted = true
        }
    }
    function handleShortcut(key, onPicture) {
        const arrow = key === Qt.Key_Up || key === Qt.Key_Down || key === Qt.Key_Left || key === Qt.Key_Right
        if (arrow && !onPicture)
            return false
        if (player.live && (key === Qt.Key_PageUp || key === Qt.Key_ChannelUp || key === Qt.Key_MediaNext)) {
            player.closeWith("next"); return true
        }
        if (player.live && (key === Qt.Key_PageDown || key === Qt.Key_ChannelDown || key === Qt.Key_MediaPrevious)) {
            player.closeWith("prev"); return true
        }
        if (Shell.isTV) {
            // The set has the volume: up and down on the picture are the channels.
            if (player.live && key === Qt.Key_Up) { player.closeWith("next"); return true }
            if (player.live && key === Qt.Key_Down) { player.closeWith("prev"); return true }
            if (key === Qt.Key_MediaTogglePlayPause || key === Qt.Key_MediaPlay || key === Qt.Key_MediaPause) {
                player.togglePlay(); return true
            }
            // Live from the back buffer: left and right on the picture go back and forth 10 s,
            // with the bar shown.
            if (player.live && player.timeshift && (key === Qt.Key_Left || key === Qt.Key_Right)) {
                screen.video.toggleControls(true)
                player.seekRelative(key === Qt.Key_Right ? 10 : -10); return true
            }
            return false
        }
        switch (key) {
        case Qt.Key_Space: case Qt.Key_K: case Qt.Key_MediaTogglePlayPause: case Qt.Key_MediaPlay: case Qt.Key_MediaPause:
            player.togglePlay(); return true
        case Qt.Key_M: case Qt.Key_VolumeMute:
            player.toggleMute(); return true
        case Qt.Key_Up: case Qt.Key_VolumeUp:
            player.stepVolume(5); return true
        case Qt.Key_Down: case Qt.Key_VolumeDown:
            player.stepVolume(-5); return true
        case Qt.Key_Right:
            if (player.live && !player.timeshift) return false
            player.seekRelative(10); return true
        case Qt.Key_Left:
            if (player.live && !player.timeshift) return false
            player.seekRelative(-10); return true
        case Qt.Key_F:
            if (player.live) player.closeWith("minimize"); else player.close()
            return true
        case Qt.Key_Escape:
            if (!player.live) return false  // the back rule: hide the controls, then leave
            player.closeWith("minimize"); return true
        case Qt.Key_Backspace: case Qt.Key_L:
            if (!player.live) return false
            player.closeWith("recall"); return true
        }
        return false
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
            screen.controls.tapped()
            screen.forceActiveFocus()
        }
        onDoubleTapped: (eventPoint) => {
            if (!player.live)
                player.seekRelative(eventPoint.position.x >= screen.width / 2 ? 10 : -10)
        }
    }
    // The control layer: fades in and out; hidden, it takes neither the pointer nor the focus.
    FocusScope {
        id: controlsLayer
        objectName: "controlsLayer"
        anchors.fill: parent
        opacity: screen.video.showControls ? 1 : 0
        visible: opacity > 0
        enabled: screen.video.showControls
        Behavior on opacity { enabled: !Shell.reducedMotion; NumberAnimation { duration: 300 } }
        onActiveFocusChanged: screen.controls.focusChanged(activeFocus)
        Rectangle { anchors.fill: parent; color: "#66000000" }
        PlayerTopBar {
            id: topBar
            player: player
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            onMoreRequested: optionsPanel.open()
        }
        OnDemandControls {
            id: onDemandControls
            objectName: "onDemandControls"
            player: player
            focusScope: screen
            visible: !player.live && player.backend !== ""
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
        }
        LiveControls {
            id: liveControls
            objectName: "liveControls"
            player: player
            info: channelInfo
            visible: player.live
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            onZapListRequested: {
            screen.showZapList = !screen.showZapList
            if (screen.showZapList)
                Qt.callLater(zapList.focusFirst) // qmllint disable type
        }
        }
    }
    // Buffering: a progress circle with a button that opens the stream again.
    Column {
        objectName: "bufferingIndicator"
        anchors.centerIn: parent
        visible: screen.hasFrame && screen.video.isBuffering && player.reconnectState === "idle"
        spacing: 8 * Shell.unit
        BusyIndicator { anchors.horizontalCenter: parent.horizontalCenter; running: parent.visible }
        IconButton {
            objectName: "refreshButton"
            anchors.horizontalCenter: parent.horizontalCenter
            icon: "refresh"
            accessibleName: Shell.tr("retry", Shell.language)
            onActivated: player.retry()
        }
    }
    // Casting: the two supervised engines offer it, and not on a TV set (the TV is the screen).
    CastController {
        id: castController
        source: player.url
        title: player.title
        onFailed: Shell.toaster.showWarningToast("cast_failed", "cast_failed_hint")
    }
    CastPickerDialog { id: castPicker; cast: castController }
    CastingBanner {
        cast: castController
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.top: parent.top
        anchors.topMargin: 84 * Shell.unit
    }
    OptionsPanel {
        id: optionsPanel
        controls: screen.controls
        live: player.live
        casting: screen.video.isCasting
        canCast: !Shell.isTV && player.backend !== "qt"
        onChosen: (action) => screen.runOption(action)
    }
    // The options and the sheets they open hand the focus back to the control that opened them
    // when they close (every dialog and sheet does); with the controls hidden meanwhile, the
    // screen takes it as when it appears.
    TrackPickerDialog { id: audioPicker; controls: screen.controls; subtitles: false }
    TrackPickerDialog { id: subtitlePicker; controls: screen.controls; subtitles: true }
    StreamInfoSheet { id: streamInfoSheet; controls: screen.controls }
    SleepTimerSheet { id: sleepSheet; controls: screen.controls }
    QualitySheet { id: qualitySheet; controls: screen.controls }
    SubtitleAppearanceSheet { id: subtitleSheet; settings: playerSettings }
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
    // Reconnecting: a pill under the top edge, below the title bar while the controls show.
    Rectangle {
        objectName: "reconnectingPill"
        visible: player.reconnectState === "reconnecting"
        anchors.horizontalCenter: parent.horizontalCenter
        y: (controlsLayer.visible ? topBar.height : 0) + 12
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
                textFormat: Text.PlainText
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
