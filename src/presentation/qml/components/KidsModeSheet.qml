import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quorvel

// Kids mode: the switch, the daily limit and today's use.
BottomSheet {
    id: sheet

    KidsModeController {
        id: controller
        onPinRequested: (setMode) => { pin.setMode = setMode; pin.open() }
    }
    PinDialog {
        id: pin
        onFinished: (accepted) => controller.answerPin(accepted)
    }

    onOpened: { controller.refresh(); toggleRow.forceActiveFocus() }

    contentItem: ColumnLayout {
        LayoutMirroring.enabled: controller.language === "ar"
        LayoutMirroring.childrenInherit: true
        spacing: 10
        Label { text: controller.text("kids_mode", controller.language); color: "#e8eaed"; font.pixelSize: 20; font.bold: true }
        Label { text: controller.text("kids_mode_hint", controller.language); color: "#9aa3b5"; wrapMode: Text.WordWrap; Layout.fillWidth: true }
        SheetRow {
            id: toggleRow
            objectName: "kidsToggle"
            title: controller.text("enable_kids_mode", controller.language)
            hint: controller.text("enable_kids_mode_hint", controller.language)
            showSwitch: true
            switchOn: controller.enabled
            onClicked: controller.toggle()
            KeyNavigation.down: limitRow
        }
        SheetRow {
            id: limitRow
            objectName: "kidsLimit"
            title: controller.text("kids_daily_limit", controller.language)
            value: controller.limitText
            onClicked: limits.open()
            KeyNavigation.up: toggleRow
        }
        ColumnLayout {
            objectName: "kidsUsage"
            visible: controller.showUsage
            Layout.fillWidth: true
            Label { text: controller.usageText; color: "#e8eaed" }
            Rectangle {
                Layout.fillWidth: true
                implicitHeight: 6; radius: 3; color: "#151922"
                Rectangle {
                    width: parent.width * controller.usageFraction
                    height: parent.height; radius: 3
                    color: controller.usageFraction >= 1 ? "#ff5252" : "#ff7a45"
                }
            }
        }
    }

    BottomSheet {
        id: limits
        onOpened: choices.itemAt(controller.currentChoice).forceActiveFocus()
        onClosed: limitRow.forceActiveFocus()
        contentItem: ColumnLayout {
            LayoutMirroring.enabled: controller.language === "ar"
            LayoutMirroring.childrenInherit: true
            Label { text: controller.text("kids_daily_limit", controller.language); color: "#e8eaed"; font.pixelSize: 18; font.bold: true }
            Repeater {
                id: choices
                model: controller.limitChoices
                delegate: SheetRow {
                    objectName: "kidsLimitChoice" + index
                    title: (modelData.current ? "\u25C9  " : "\u25CB  ") + modelData.text
                    marked: modelData.current
                    // Close first: picking rebuilds these rows, this one included.
                    onClicked: { const minutes = modelData.minutes; limits.close(); controller.pickLimit(minutes) }
                    Keys.onDownPressed: if (index + 1 < choices.count) choices.itemAt(index + 1).forceActiveFocus()
                    Keys.onUpPressed: if (index > 0) choices.itemAt(index - 1).forceActiveFocus()
                }
            }
        }
    }
}
