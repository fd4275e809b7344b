import QtQuick
import QtQuick.Controls
import Quorvel

// The player's "more" panel: a narrow list at the top right, over a light veil. Choosing a row
// closes the panel first, then asks for its action.
Popup {
    id: panel
    required property PlayerControls controls
    property bool live: false
    property bool casting: false
    property bool canCast: false
    signal chosen(string action)

    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    // As wide as its longest label in the current language, within the window.
    width: Math.min(parent ? parent.width - 32 * Shell.unit : 480 * Shell.unit,
                    Math.max(210 * Shell.unit, rows.implicitWidth + leftPadding + rightPadding))
    x: parent ? (Shell.rightToLeft ? 16 * Shell.unit : parent.width - width - 16 * Shell.unit) : 0
    y: 64 * Shell.unit
    padding: 8 * Shell.unit
    Overlay.modal: Rectangle { color: "#33000000" }
    background: Rectangle { color: "#1f2430"; radius: 12 * Shell.unit; border.color: "#3a4152" }
    onOpened: {
        panel.controls.panelOpened()
        Qt.callLater(() => { const first = rows.firstShown(); if (first) first.forceActiveFocus() }) // qmllint disable type
    }
    onClosed: panel.controls.panelClosed()

    contentItem: DialogColumn {
        objectName: "optionsPanel"
        id: rows
        // The first of audio, subtitles and cast; else the stream information.
        function firstShown() {
            for (const row of [audioRow, subtitlesRow, castRow])
                if (row.visible)
                    return row
            return infoRow
        }
        component OptionRow: SheetRow {
            required property string action
            property bool active: false
            objectName: "option_" + action
            marked: active
            checkMark: active
            onClicked: {
                const a = action
                panel.close()
                panel.chosen(a)
            }
        }
        OptionRow { id: audioRow; action: "audio"; icon: "audiotrack"; title: Shell.tr("audio", Shell.language) }
        OptionRow { id: subtitlesRow; action: "subtitles"; icon: "subtitles"; title: Shell.tr("subtitles", Shell.language) }
        OptionRow {
            id: castRow
            action: "cast"
            visible: panel.canCast
            icon: "cast"
            active: panel.casting
            title: Shell.tr(panel.casting ? "stop_casting" : "cast_to_device", Shell.language)
        }
        OptionRow { id: infoRow; action: "stream_info"; icon: "info"; title: Shell.tr("stream_info", Shell.language) }
        OptionRow {
            action: "sleep_timer"
            icon: "timer"
            active: panel.controls.sleepActive
            title: Shell.tr("sleep_timer", Shell.language)
        }
        OptionRow {
            action: "stream_quality"
            icon: "high_quality"
            active: panel.controls.quality !== "auto"
            title: Shell.tr("stream_quality", Shell.language)
        }
        OptionRow {
            action: "subtitle_appearance"
            icon: "format_size"
            title: Shell.tr("subtitle_appearance", Shell.language)
        }
        OptionRow { action: "recent_channels"; visible: panel.live; icon: "history"; title: Shell.tr("recent_channels", Shell.language) }
    }
}
