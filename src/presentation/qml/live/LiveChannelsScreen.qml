import QtQuick
import QtQuick.Layouts
import Quorvel

// The channels of one live category. Browsing: a grid of channel cards. Choosing a channel
// previews it in a small player beside (or, upright, above) a compact list; choosing it again, or
// the preview, plays it full screen, and the player's next / previous / minimise come back here.
// The remote's digits select a channel by its position in the list shown; OK held (or a long
// press, or the Info / Guide key) shows a channel's programmes. A locked category asks for the
// PIN first. In a group, the header's "manage channels" button opens the manage mode: OK on a
// channel offers to move or hide it; a channel picked up moves with the arrows and is dropped
// with OK. Back leaves the mode.
AppScreen {
    id: screen
    objectName: "liveChannelsScreen"
    handlesBack: true
    readonly property LiveChannelsController list: LiveChannelsController {}
    readonly property bool previewing: screen.list.previewStreamId !== ""
    readonly property bool portrait: body.height > body.width

    Component.onCompleted: screen.list.start(screen.routeArguments)
    onShown: if (screen.list.needsPin() && !pin.accepted) pin.open()
    onBackRequested: {
        if (screen.list.managing)
            screen.stopManaging()
        else if (!screen.list.back())
            Shell.navigator.pop()
    }

    // The index of the channel picked up to move, -1 when none.
    property int picked: -1
    function startManaging() {
        screen.focusedRow = 0
        screen.refocus = true
        screen.list.managing = true
    }
    function stopManaging() {
        screen.picked = -1
        screen.focusedRow = 0
        screen.refocus = true
        screen.list.managing = false
    }
    // The list made again has its cards only once the view has laid them out: tried again for
    // a few frames until the card is there.
    function focusCard(row, tries) {
        grid.positionViewAtIndex(row, GridView.Contain)
        if (FocusNav.focusNamed(grid, "channelCard_" + row) || (tries || 0) >= 10) {
            screen.refocusPending = false
            return
        }
        refocusTimer.row = row
        refocusTimer.tries = (tries || 0) + 1
        refocusTimer.restart()
    }
    Timer {
        id: refocusTimer
        interval: 16
        property int row
        property int tries
        onTriggered: screen.focusCard(row, tries)
    }
    // Moves the picked channel and keeps the focus on it where it lands.
    function movePicked(steps) {
        const landed = screen.list.move(screen.picked, steps)
        screen.picked = landed
        Qt.callLater(() => screen.focusCard(landed)) // qmllint disable type
    }
    // OK or a click on a card: in the manage mode, the sheet or the drop; else the channel.
    function cardActivated(row) {
        if (screen.picked >= 0) {
            screen.picked = -1
        } else if (screen.list.managing) {
            channelSheet.row = row
            channelSheet.choices = screen.list.channelActions(row)
            // "Move" first where it is offered, else the only choice.
            channelSheet.current = channelSheet.choices.length > 0 ? channelSheet.choices[0].value : ""
            channelSheet.open()
        } else {
            screen.choose(row)
        }
    }

    // OK on a channel, unless digits are being typed: then OK chooses the typed number.
    function choose(row) {
        if (!screen.list.commitDigits())
            screen.list.activate(row)
    }
    function showProgrammes(row) {
        const info = screen.list.channelInfo(row)
        if (!info.streamId)
            return
        programmes.streamId = info.streamId
        programmes.channelName = info.name
        programmes.icon = info.icon
        programmes.open()
    }
    // The channel whose card or tile has the focus (-1: none).
    property int focusedRow: -1

    // The focus follows the mode: into the compact list at the previewed channel, or back into the
    // grid at the channel last chosen.
    property int lastRow: 0
    onPreviewingChanged: Qt.callLater(screen.placeFocus) // qmllint disable type
    function placeFocus() {
        if (screen.list.fullScreen)
            return
        if (screen.previewing) {
            screen.lastRow = Math.max(0, screen.list.previewRow)
            compact.positionViewAtIndex(screen.lastRow, ListView.Center)
            FocusNav.focusNamed(compact, "channelTile_" + screen.lastRow)
        } else {
            grid.positionViewAtIndex(screen.lastRow, GridView.Contain)
            if (!FocusNav.focusNamed(grid, "channelCard_" + screen.lastRow))
                grid.forceActiveFocus()
        }
    }

    Keys.onPressed: (event) => {
        const digit = event.key >= Qt.Key_0 && event.key <= Qt.Key_9 ? String(event.key - Qt.Key_0) : ""
        if (digit !== "") {
            screen.list.typeDigit(digit)
            event.accepted = true
        } else if (FocusNav.isOkKey(event.key, false)) {
            event.accepted = screen.list.commitDigits()
        } else if (event.key === Qt.Key_Backspace || event.key === Qt.Key_L) {
            screen.list.recall()
            event.accepted = true
        } else if (event.key === Qt.Key_Info || event.key === Qt.Key_Guide || event.key === Qt.Key_I) {
            screen.showProgrammes(screen.focusedRow >= 0 ? screen.focusedRow : screen.list.previewRow)
            event.accepted = true
        }
    }

    PinDialog {
        id: pin
        objectName: "livePinDialog"
        property bool accepted: false
        onFinished: (ok) => {
            if (!ok) {
                Shell.navigator.pop()
                return
            }
            pin.accepted = true
            screen.list.resort()
        }
    }
    // The list made again for the manage mode (it began or ended, what is hidden changed): the
    // focus goes back to the channel it was on.
    property bool refocus: false
    property bool refocusPending: false
    // Until the focus is back on its channel.
    readonly property bool refocusing: refocus || refocusPending
    Connections {
        target: screen.list
        function onShown() {
            if (!screen.refocus)
                return
            screen.refocus = false
            screen.refocusPending = true
            const row = Math.min(Math.max(0, screen.focusedRow), Math.max(0, screen.list.count - 1))
            Qt.callLater(() => screen.focusCard(row)) // qmllint disable type
        }
    }
    ChoiceSheet {
        id: channelSheet
        objectName: "channelSheet"
        property int row: -1
        titleKey: "manage_channels"
        current: "move"
        onChosen: (value) => {
            const at = channelSheet.row
            if (value === "move") {
                screen.picked = at
                Qt.callLater(() => screen.focusCard(at)) // qmllint disable type
            } else {
                screen.focusedRow = at
                screen.refocus = true
                screen.list.toggleHidden(at)
            }
        }
    }
    ChannelProgrammesSheet {
        id: programmes
        parent: screen.Window.window ? screen.Window.window.contentItem : screen
    }
    Timer {
        id: debounce
        interval: 300
        property string text
        onTriggered: screen.list.setFilter(text)
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0
        AppScreenHeader {
            visible: !screen.list.managing
            Layout.fillWidth: true
            title: screen.routeArguments.title || ""
            icon: "live_tv"
            searchable: true
            onBackActivated: {
                if (!screen.list.back())
                    Shell.navigator.pop()
            }
            onSearchChanged: (text) => { debounce.text = text; debounce.restart() }
            IconButton {
                objectName: "favouriteToggle"
                visible: screen.previewing
                icon: screen.list.previewFavourite ? "favorite" : "favorite_border"
                tint: screen.list.previewFavourite ? "#e53935" : "white"
                accessibleName: Shell.tr("favorites", Shell.language)
                onActivated: screen.list.toggleFavourite()
            }
            IconButton {
                objectName: "manageChannelsButton"
                visible: screen.list.canManage && !screen.previewing
                icon: "edit"
                accessibleName: Shell.tr("manage_channels", Shell.language)
                onActivated: screen.startManaging()
            }
            SortMenuButton {
                objectName: "sortButton"
                icon: "sort"
                kind: "live"
                onModeChosen: screen.list.resort()
            }
        }
        ManageBar {
            objectName: "manageBar"
            visible: screen.list.managing
            Layout.fillWidth: true
            Layout.leftMargin: 16 * Shell.unit
            Layout.rightMargin: 16 * Shell.unit
            Layout.topMargin: 12 * Shell.unit
            Layout.bottomMargin: 8 * Shell.unit
            title: Shell.tr("manage_channels", Shell.language) + " · " + (screen.routeArguments.title || "")
            hint: screen.picked >= 0 ? Shell.tr("manage_channels_moving", Shell.language) : Shell.tr("manage_channels_hint", Shell.language)
            canRestore: screen.list.ownOrder
            onRestore: screen.list.restoreOrder()
            onDone: screen.stopManaging()
        }
        Rectangle { Layout.fillWidth: true; height: 1; color: Qt.rgba(Shell.theme.primary.r, Shell.theme.primary.g, Shell.theme.primary.b, 0.4) }
        Item {
            id: body
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.topMargin: 8 * Shell.unit
            readonly property int columns: screen.list.columns(grid.width / Shell.unit)

            LoadingWidget { anchors.centerIn: parent; visible: screen.list.status === "loading" }
            ErrorView {
                anchors.fill: parent
                visible: screen.list.status === "failed"
                variant: "serverDown"
                onRetry: screen.list.retry()
            }
            Text {
                textFormat: Text.PlainText
                objectName: "noChannels"
                anchors.centerIn: parent
                visible: screen.list.status === "ready" && screen.list.count === 0
                text: Shell.tr("no_results_found", Shell.language)
                color: "#b8bfcc"; font.family: Shell.theme.fontFamily; font.pixelSize: 18 * Shell.scale
            }

            // Browsing: the grid.
            GridView {
                keyNavigationEnabled: false
                id: grid
                objectName: "channelGrid"
                anchors.fill: parent
                anchors.leftMargin: 16 * Shell.unit - gap / 2
                anchors.rightMargin: 16 * Shell.unit - gap / 2
                visible: screen.list.status === "ready" && !screen.previewing
                readonly property real gap: 14 * Shell.unit
                cellWidth: width / body.columns
                cellHeight: cellWidth * 0.75
                clip: true
                reuseItems: true
                cacheBuffer: cellHeight
                boundsBehavior: Flickable.StopAtBounds
                model: screen.previewing ? null : screen.list.model
                // qmllint disable unqualified
                delegate: Item {
                    id: cell
                    required property int index
                    required property string name
                    required property string image
                    required property string adult
                    required property bool previewed
                    required property int number
                    required property bool hidden
                    width: grid.cellWidth
                    height: grid.cellHeight
                    CardLiveItem {
                        id: card
                        objectName: "channelCard_" + cell.index
                        anchors.fill: parent
                        anchors.margins: grid.gap / 2
                        name: cell.name
                        image: cell.image
                        adultFlag: cell.adult
                        selected: cell.previewed
                        number: cell.number
                        hiddenChannel: cell.hidden
                        picked: screen.picked === cell.index
                        initialFocus: cell.index === 0
                        onActivated: screen.cardActivated(cell.index)
                        holdable: !screen.list.managing
                        onHeld: if (!screen.list.managing) screen.showProgrammes(cell.index)
                        onActiveFocusChanged: if (activeFocus) screen.focusedRow = cell.index
                        // A channel picked up moves with the arrows: one card sideways, a row up
                        // or down.
                        Keys.onPressed: (event) => {
                            if (!card.picked)
                                return
                            const columns = body.columns
                            const step = event.key === Qt.Key_Left ? -1 : event.key === Qt.Key_Right ? 1
                                       : event.key === Qt.Key_Up ? -columns : event.key === Qt.Key_Down ? columns : 0
                            if (step !== 0) {
                                screen.movePicked(Shell.rightToLeft && Math.abs(step) === 1 ? -step : step)
                                event.accepted = true
                            } else if (event.key === Qt.Key_Escape || event.key === Qt.Key_Back) {
                                screen.picked = -1
                                event.accepted = true
                            }
                        }
                    }
                }
                // qmllint enable unqualified
            }

            // Previewing: the compact list and the preview, side by side or stacked.
            GridLayout {
                anchors.fill: parent
                anchors.leftMargin: 12 * Shell.unit
                anchors.rightMargin: 12 * Shell.unit
                anchors.bottomMargin: 16 * Shell.unit
                visible: screen.list.status === "ready" && screen.previewing
                flow: screen.portrait ? GridLayout.TopToBottom : GridLayout.LeftToRight
                columnSpacing: 14 * Shell.unit
                rowSpacing: 14 * Shell.unit
                ListView {
                    keyNavigationEnabled: false
                    id: compact
                    objectName: "compactList"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    Layout.preferredWidth: 1
                    Layout.row: screen.portrait ? 1 : 0
                    Layout.column: 0
                    spacing: 6 * Shell.unit
                    clip: true
                    reuseItems: true
                    model: screen.previewing ? screen.list.model : null
                    // qmllint disable unqualified
                    delegate: Item {
                        id: entry
                        required property int index
                        required property string name
                        required property string image
                        required property bool favourite
                        required property bool previewed
                        required property int number
                        width: compact.width
                        height: tile.implicitHeight
                        CompactChannelTile {
                            id: tile
                            objectName: "channelTile_" + entry.index
                            anchors.fill: parent
                            name: entry.name
                            image: entry.image
                            favourite: entry.favourite
                            previewed: entry.previewed
                            number: entry.number
                            initialFocus: entry.previewed
                            onActivated: screen.choose(entry.index)
                            holdable: true
                            onHeld: screen.showProgrammes(entry.index)
                            onActiveFocusChanged: if (activeFocus) screen.focusedRow = entry.index
                        }
                    }
                    // qmllint enable unqualified
                }
                PreviewBox {
                    id: previewBox
                    objectName: "previewBox"
                    Layout.row: 0
                    Layout.column: screen.portrait ? 0 : 1
                    Layout.fillWidth: true
                    Layout.preferredWidth: 2
                    Layout.preferredHeight: width / (16 / 9)
                    Layout.maximumHeight: width / (16 / 9)
                    Layout.alignment: Qt.AlignTop
                    preview: screen.list.preview
                    channelName: screen.list.previewName
                    onActivated: screen.list.openFullScreen()
                }
            }

            // The number typed so far.
            Column {
                objectName: "numberOverlay"
                visible: screen.list.digits !== ""
                anchors.top: parent.top
                anchors.right: parent.right
                anchors.topMargin: 72 * Shell.unit
                anchors.rightMargin: 24 * Shell.unit
                Rectangle {
                    width: numberColumn.implicitWidth + 32 * Shell.unit
                    height: numberColumn.implicitHeight + 20 * Shell.unit
                    radius: 12 * Shell.unit
                    color: "#d9000000"
                    border.color: Shell.theme.primary
                    Column {
                        id: numberColumn
                        anchors.centerIn: parent
                        Text {
                            textFormat: Text.PlainText
                            anchors.horizontalCenter: parent.horizontalCenter
                            text: Shell.tr("channel", Shell.language)
                            color: "#b8bfcc"; font.family: Shell.theme.fontFamily; font.pixelSize: 14 * Shell.scale
                        }
                        Text {
                            textFormat: Text.PlainText
                            objectName: "typedNumber"
                            anchors.horizontalCenter: parent.horizontalCenter
                            text: screen.list.digits
                            color: "white"; font.family: Shell.theme.fontFamily; font.pixelSize: 44 * Shell.scale; font.bold: true
                        }
                    }
                }
            }
        }
    }
}
