import QtQuick
import QtQuick.Layouts
import Quorvel

// Route "/epg-grid": the programme guide. One row per channel (the first 200 the adult rules
// leave) on a day's timeline (today first; a week back and ahead), 3 px a minute, with a red
// line at the current time; the rows share one horizontal position. Rows fetch their
// programmes while they are on screen or near it. With the keys: Up and Down keep the time the
// focus is at (the programme of the next channel that overlaps it); Right from a channel goes to
// its programme on now; Page Up/Down and the remote's channel keys move a page of channels; the
// remote's previous/next keys (Ctrl+Left/Right on a keyboard) move a day at the same time.
AppScreen {
    id: screen
    objectName: "epgGridScreen"
    readonly property EpgGridController guide: EpgGridController {}
    readonly property real rowHeight: 76 * Shell.unit
    readonly property real headerWidth: 160 * Shell.unit
    // Logical pixels of the timeline to scene pixels.
    readonly property real timelineScale: Shell.unit
    // The shared horizontal position of every strip, the ruler and the now line.
    property real offset: 0
    readonly property real stripWidth: rows.width - screen.headerWidth
    readonly property real maxOffset: Math.max(0, screen.guide.timelineWidth * screen.timelineScale - screen.stripWidth)

    function setOffset(value) { screen.offset = Math.max(0, Math.min(screen.maxOffset, value)) }

    // The time (on the timeline) and the row the focus is at; the time stays while the focus
    // moves across the channels.
    property real focusTime: -1
    property int focusRow: -1
    property bool movingAcross: false
    // A channel without programmes took the focus on the way: it keeps the time too.
    property bool channelHoldsTime: false
    function cellFocused(row, cellX) {
        screen.focusRow = row
        screen.channelHoldsTime = false
        if (!screen.movingAcross)
            screen.focusTime = Math.max(cellX, screen.offset / screen.timelineScale)
    }
    // Focuses the programme of `row` at timeline `x` (its channel when it shows none).
    function focusCell(row, x) {
        if (row < 0 || row >= rows.count)
            return false
        rows.positionViewAtIndex(row, ListView.Contain)
        // The time in view, so that its programme is made.
        if (x >= 0)
            screen.reveal(x * screen.timelineScale, 1)
        const index = screen.guide.cellAt(row, x)
        screen.movingAcross = true
        let done = index >= 0 && FocusNav.focusNamed(screen, "epgCell_" + row + "_" + index)
        if (!done && FocusNav.focusNamed(screen, "epgChannel_" + row)) {
            screen.focusRow = row
            screen.channelHoldsTime = true
            done = true
        }
        screen.movingAcross = false
        return done
    }
    function moveRows(step) {
        if (screen.focusRow < 0)
            return false
        const target = Math.max(0, Math.min(rows.count - 1, screen.focusRow + step))
        return target !== screen.focusRow && screen.focusCell(target, screen.focusTime)
    }
    function pageRows() { return Math.max(1, Math.floor(rows.height / screen.rowHeight) - 1) }
    function moveDay(step) {
        const day = screen.guide.day + step
        if (step < 0 ? !screen.guide.hasPreviousDay : !screen.guide.hasNextDay)
            return false
        screen.guide.showDay(day)
        Qt.callLater(() => screen.focusCell(Math.max(0, screen.focusRow), screen.focusTime)) // qmllint disable type
        return true
    }
    function focusNow() {
        screen.guide.showDay(0)
        screen.jumpToNow()
        screen.focusTime = Math.max(0, screen.guide.nowX)
        Qt.callLater(() => screen.focusCell(Math.max(0, screen.focusRow), screen.focusTime)) // qmllint disable type
    }
    function jumpToNow() { screen.setOffset(screen.guide.nowOffset() * screen.timelineScale) }
    function requestVisible() {
        if (rows.count === 0)
            return
        const first = Math.max(0, Math.floor(rows.contentY / screen.rowHeight))
        const last = Math.min(rows.count - 1, Math.ceil((rows.contentY + rows.height) / screen.rowHeight))
        screen.guide.showRows(first, last)
    }
    // Brings a focused cell into the strips' view.
    function reveal(x, width) {
        if (x < screen.offset)
            screen.setOffset(x - 20 * Shell.unit)
        else if (x + Math.min(width, screen.stripWidth) > screen.offset + screen.stripWidth)
            screen.setOffset(x + Math.min(width, screen.stripWidth) - screen.stripWidth + 20 * Shell.unit)
    }
    function openDetails(row, index) {
        details.programme = screen.guide.programme(row, index)
        details.row = row
        details.index = index
        details.open()
    }

    onShown: Qt.callLater(screen.jumpToNow) // qmllint disable type
    Timer { interval: 30000; running: true; repeat: true; onTriggered: screen.guide.tick() }

    ProgrammeDetailsSheet {
        id: details
        property int row: -1
        property int index: -1
        parent: screen.Window.window ? screen.Window.window.contentItem : screen
        onWatchRequested: screen.guide.openChannel(details.row)
        onArchiveRequested: screen.guide.playArchived(details.row, details.index)
        onRecordRequested: {
            if (screen.guide.record(details.row, details.index) !== "")
                Shell.toaster.showSnackbar("record", "recording_set")
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0
        AppScreenHeader {
            Layout.fillWidth: true
            title: Shell.tr("program_guide", Shell.language)
            icon: "calendar_view_day"
            onBackActivated: screen.back()
            GuideStatusButton {}
            // The day shown: the past days the guide keeps for the archive, the days ahead.
            IconButton {
                objectName: "previousDayButton"
                icon: Shell.rightToLeft ? "chevron_right" : "chevron_left"
                enabled: screen.guide.hasPreviousDay
                accessibleName: Shell.tr("previous_day", Shell.language)
                onActivated: screen.guide.showDay(screen.guide.day - 1)
            }
            Text {
                objectName: "dayLabel"
                textFormat: Text.PlainText
                anchors.verticalCenter: parent ? parent.verticalCenter : undefined
                width: 150 * Shell.unit
                horizontalAlignment: Text.AlignHCenter
                text: screen.guide.dayLabel
                color: "white"; font.family: Shell.theme.fontFamily; font.pixelSize: 16 * Shell.scale; font.bold: true
            }
            IconButton {
                objectName: "nextDayButton"
                icon: Shell.rightToLeft ? "chevron_left" : "chevron_right"
                enabled: screen.guide.hasNextDay
                accessibleName: Shell.tr("next_day", Shell.language)
                onActivated: screen.guide.showDay(screen.guide.day + 1)
            }
            TvButton {
                objectName: "nowButton"
                text: Shell.tr("now", Shell.language)
                icon: "schedule"
                onActivated: screen.focusNow()
            }
        }
        Item {
            id: body
            Layout.fillWidth: true
            Layout.fillHeight: true
            LoadingWidget { anchors.centerIn: parent; visible: screen.guide.status === "loading" }

            // The time ruler over the strips.
            Item {
                id: ruler
                visible: screen.guide.status === "ready"
                x: screen.headerWidth
                width: parent.width - screen.headerWidth
                height: 36 * Shell.unit
                clip: true
                Repeater {
                    model: screen.guide.hourMarks()
                    // qmllint disable unqualified
                    delegate: Item {
                        required property var modelData
                        x: modelData.x * screen.timelineScale - screen.offset
                        height: ruler.height
                        Rectangle { anchors.bottom: parent.bottom; width: 1; height: 10 * Shell.unit; color: "#33ffffff" }
                        Rectangle {
                            anchors.bottom: parent.bottom
                            x: 90 * screen.timelineScale
                            width: 1; height: 6 * Shell.unit; color: "#33ffffff"
                        }
                        Text {
                            textFormat: Text.PlainText
                            x: 4 * Shell.unit
                            y: 6 * Shell.unit
                            text: modelData.label
                            color: "#b8bfcc"; font.family: Shell.theme.fontFamily; font.pixelSize: 12 * Shell.scale
                        }
                    }
                    // qmllint enable unqualified
                }
            }
            ListView {
                keyNavigationEnabled: false
                id: rows
                objectName: "epgRows"
                visible: screen.guide.status === "ready"
                anchors.fill: parent
                anchors.topMargin: ruler.height
                clip: true
                model: screen.guide.model
                boundsBehavior: Flickable.StopAtBounds
                Keys.onPressed: (event) => {
                    const focused = screen.Window.activeFocusItem
                    const name = focused ? focused.objectName : ""
                    const onCell = name.startsWith("epgCell_")
                    const onChannel = name.startsWith("epgChannel_")
                    if (!onCell && !onChannel)
                        return
                    const row = onCell ? screen.focusRow : parseInt(name.substring(11))
                    if (onChannel)
                        screen.focusRow = row
                    const toTimeline = Shell.rightToLeft ? Qt.Key_Left : Qt.Key_Right
                    const control = (event.modifiers & Qt.ControlModifier) !== 0
                    const page = event.key === Qt.Key_PageUp || event.key === Qt.Key_ChannelUp ? -1
                               : event.key === Qt.Key_PageDown || event.key === Qt.Key_ChannelDown ? 1 : 0
                    // Ctrl+Left/Right are mirrored in right-to-left layouts; the remote's keys are not.
                    const day = event.key === Qt.Key_MediaPrevious ? -1 : event.key === Qt.Key_MediaNext ? 1
                              : control && event.key === Qt.Key_Left ? (Shell.rightToLeft ? 1 : -1)
                              : control && event.key === Qt.Key_Right ? (Shell.rightToLeft ? -1 : 1) : 0
                    if ((onCell || (onChannel && screen.channelHoldsTime)) && !control && (event.key === Qt.Key_Up || event.key === Qt.Key_Down)) {
                        event.accepted = screen.moveRows(event.key === Qt.Key_Up ? -1 : 1)
                    } else if (onChannel && !control && event.key === toTimeline) {
                        // From the channel into its programme on now (or the first one shown).
                        screen.focusTime = screen.guide.nowX >= 0 ? screen.guide.nowX : screen.offset / screen.timelineScale
                        event.accepted = screen.focusCell(row, screen.focusTime)
                    } else if (page !== 0) {
                        screen.focusCell(Math.max(0, Math.min(rows.count - 1, row + page * screen.pageRows())), screen.focusTime)
                        event.accepted = true
                    } else if (day !== 0) {
                        screen.moveDay(day)
                        event.accepted = true
                    }
                }
                onContentYChanged: Qt.callLater(screen.requestVisible) // qmllint disable type
                onCountChanged: Qt.callLater(screen.requestVisible) // qmllint disable type
                onHeightChanged: Qt.callLater(screen.requestVisible) // qmllint disable type
                // qmllint disable unqualified
                delegate: Item {
                    id: row
                    required property int index
                    required property string name
                    required property string image
                    required property string epgState
                    required property var cells
                    required property int number
                    width: rows.width
                    height: screen.rowHeight
                    Pressable {
                        objectName: "epgChannel_" + row.index
                        width: screen.headerWidth
                        height: parent.height
                        accessibleName: row.name
                        initialFocus: row.index === 0
                        onActivated: screen.guide.openChannel(row.index)
                        onActiveFocusChanged: if (activeFocus) {
                            if (!screen.movingAcross)
                                screen.channelHoldsTime = false
                            FocusNav.scrollIntoView(this, 0)
                        }
                        Rectangle {
                            anchors.fill: parent
                            anchors.margins: 2
                            radius: 6 * Shell.unit
                            color: parent.activeFocus ? "#2a3140" : "#161a22"
                            FocusRing { shown: parent.parent.activeFocus }
                            RowLayout {
                                anchors.fill: parent
                                anchors.margins: 6 * Shell.unit
                                spacing: 6 * Shell.unit
                                Text {
                                    objectName: "epgNumber_" + row.index
                                    textFormat: Text.PlainText
                                    visible: row.number > 0
                                    text: row.number
                                    color: "#b8bfcc"; font.family: Shell.theme.fontFamily; font.pixelSize: 12 * Shell.scale; font.bold: true
                                }
                                ChannelLogo {
                                    Layout.preferredWidth: 44 * Shell.unit
                                    Layout.preferredHeight: 44 * Shell.unit
                                    source: row.image
                                }
                                Text {
                                    textFormat: Text.PlainText
                                    Layout.fillWidth: true
                                    text: row.name
                                    color: "white"; font.family: Shell.theme.fontFamily; font.pixelSize: 12 * Shell.scale; font.bold: true
                                    wrapMode: Text.Wrap; maximumLineCount: 2; elide: Text.ElideRight
                                    horizontalAlignment: Text.AlignLeft
                                }
                            }
                        }
                    }
                    Item {
                        id: strip
                        x: screen.headerWidth
                        width: parent.width - screen.headerWidth
                        height: parent.height
                        clip: true
                        Row {  // placeholders while the channel loads
                            visible: row.epgState === "loading"
                            x: 4 * Shell.unit
                            y: 4 * Shell.unit
                            spacing: 4 * Shell.unit
                            Repeater {
                                model: 6
                                delegate: Rectangle { width: 180 * Shell.unit; height: screen.rowHeight - 8 * Shell.unit; radius: 6; color: "#1a1e27" }
                            }
                        }
                        Text {
                            textFormat: Text.PlainText
                            objectName: "noEpg_" + row.index
                            visible: row.epgState === "none"
                            anchors.verticalCenter: parent.verticalCenter
                            x: 12 * Shell.unit
                            text: Shell.tr("no_epg_available", Shell.language)
                            color: "#7d8597"; font.family: Shell.theme.fontFamily; font.pixelSize: 13 * Shell.scale; font.italic: true
                        }
                        // A row holds a day of programmes; only those in view are made, so a
                        // row with many short ones costs no more than one with a few long ones.
                        Repeater {
                            model: row.epgState === "ready" ? row.cells : []
                            delegate: Loader {
                                id: slot
                                required property var modelData
                                x: modelData.x * screen.timelineScale - screen.offset
                                y: 4 * Shell.unit
                                width: modelData.width * screen.timelineScale
                                height: screen.rowHeight - 8 * Shell.unit
                                active: x + width > 0 && x < strip.width
                                sourceComponent: EpgCell {
                                    objectName: "epgCell_" + row.index + "_" + slot.modelData.index
                                    programme: slot.modelData
                                    now: screen.guide.now
                                    onActivated: screen.openDetails(row.index, slot.modelData.index)
                                    onActiveFocusChanged: if (activeFocus) {
                                        screen.cellFocused(row.index, slot.modelData.x)
                                        screen.reveal(slot.modelData.x * screen.timelineScale, width)
                                        FocusNav.scrollIntoView(this, 0)
                                    }
                                }
                            }
                        }
                    }
                    Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: "#14ffffff" }
                }
                // qmllint enable unqualified
                // Dragging the strips sideways moves every row, the ruler and the now line.
                DragHandler {
                    target: null
                    yAxis.enabled: false
                    property real startOffset: 0
                    onActiveChanged: if (active) startOffset = screen.offset
                    onTranslationChanged: if (active) screen.setOffset(startOffset - translation.x)
                }
                WheelHandler {
                    orientation: Qt.Horizontal
                    onWheel: (event) => screen.setOffset(screen.offset - event.angleDelta.x)
                }
            }
            // The current time.
            Rectangle {
                objectName: "nowLine"
                readonly property real lineX: screen.headerWidth + screen.guide.nowX * screen.timelineScale - screen.offset
                visible: screen.guide.status === "ready" && screen.guide.nowX >= 0 && lineX >= screen.headerWidth && lineX <= body.width
                x: lineX
                width: 2
                height: body.height
                color: "#e53935"
            }
        }
    }
}
