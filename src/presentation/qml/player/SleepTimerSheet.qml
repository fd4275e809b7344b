import QtQuick
import Quorvel

// The sleep timer: off, or 15 to 90 minutes; while it runs, its title shows what is left.
BottomSheet {
    id: sheet
    required property PlayerControls controls
    onOpened: Qt.callLater(() => { const off = rows.itemAt(0); if (off) off.forceActiveFocus() }) // qmllint disable type
    contentItem: DialogColumn {
        objectName: "sleepTimerSheet"
        title: Shell.tr("sleep_timer", Shell.language)
               + (sheet.controls.sleepActive ? "  ·  " + sheet.controls.sleepText(sheet.controls.sleepRemaining) : "")
        Repeater {
            id: rows
            model: [0, 15, 30, 45, 60, 90]
            delegate: SheetRow {
                required property int modelData
                objectName: "sleep_" + modelData
                icon: modelData === 0 ? "timer_off" : "timer"
                title: modelData === 0 ? Shell.tr("sleep_timer_off", Shell.language)
                                       : modelData + " " + Shell.tr("minutes_short", Shell.language)
                onClicked: {
                    // qmllint disable unqualified
                    sheet.controls.startSleepTimer(modelData)
                    sheet.close()
                    // qmllint enable unqualified
                }
            }
        }
    }
}
