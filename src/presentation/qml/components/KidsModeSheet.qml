import QtQuick
import QtQuick.Layouts
import Quorvel

// Kids mode: the switch, the daily limit and today's use.
BottomSheet {
    id: sheet

    readonly property KidsModeController controller: KidsModeController {
        onPinRequested: (setMode) => { sheet.pin.setMode = setMode; sheet.pin.open() }
    }
    readonly property PinDialog pin: PinDialog {
        parent: sheet.parent
        onFinished: (accepted) => sheet.controller.answerPin(accepted)
    }
    readonly property BottomSheet limits: BottomSheet {
        parent: sheet.parent
        onOpened: limitsColumn.focusChoice(sheet.controller.currentChoice)
        onClosed: limitRow.forceActiveFocus()
        contentItem: DialogColumn {
            id: limitsColumn
            title: sheet.controller.text("kids_daily_limit", sheet.controller.language)
            function focusChoice(i) { const row = choices.itemAt(i); if (row) row.forceActiveFocus() }
            Repeater {
                id: choices
                model: sheet.controller.limitChoices
                delegate: SheetRow {
                    required property var modelData
                    required property int index
                    objectName: "kidsLimitChoice" + index
                    title: modelData.text
                    icon: modelData.current ? "radio_button_checked" : "radio_button_unchecked"
                    marked: modelData.current
                    // Close first: picking rebuilds these rows, this one included.
                    onClicked: {
                        const minutes = modelData.minutes
                        // qmllint disable unqualified
                        sheet.limits.close()
                        sheet.controller.pickLimit(minutes)
                        // qmllint enable unqualified
                    }
                }
            }
        }
    }

    onOpened: { controller.refresh(); toggleRow.forceActiveFocus() }

    contentItem: DialogColumn {
        title: sheet.controller.text("kids_mode", sheet.controller.language)
        Text {
            textFormat: Text.PlainText
            Layout.fillWidth: true
            text: sheet.controller.text("kids_mode_hint", sheet.controller.language)
            color: "#9aa3b5"
            font.family: Shell.theme.fontFamily
            font.pixelSize: 14 * Shell.scale
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignLeft
        }
        SheetRow {
            id: toggleRow
            objectName: "kidsToggle"
            title: sheet.controller.text("enable_kids_mode", sheet.controller.language)
            hint: sheet.controller.text("enable_kids_mode_hint", sheet.controller.language)
            icon: "child_care"
            showSwitch: true
            switchOn: sheet.controller.enabled
            onClicked: sheet.controller.toggle()
        }
        SheetRow {
            id: limitRow
            objectName: "kidsLimit"
            title: sheet.controller.text("kids_daily_limit", sheet.controller.language)
            icon: "timer"
            value: sheet.controller.limitText
            onClicked: sheet.limits.open()
        }
        ColumnLayout {
            objectName: "kidsUsage"
            visible: sheet.controller.showUsage
            Layout.fillWidth: true
            Text {
                textFormat: Text.PlainText
                text: sheet.controller.usageText
                color: "#e8eaed"
                font.family: Shell.theme.fontFamily
                font.pixelSize: 14 * Shell.scale
            }
            Rectangle {
                Layout.fillWidth: true
                implicitHeight: 6 * Shell.unit
                radius: 3 * Shell.unit
                color: "#151922"
                Rectangle {
                    width: parent.width * sheet.controller.usageFraction
                    height: parent.height
                    radius: parent.radius
                    color: sheet.controller.usageFraction >= 1 ? Shell.theme.error : Shell.theme.secondary
                }
            }
        }
    }
}
