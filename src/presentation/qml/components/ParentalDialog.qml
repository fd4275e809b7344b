import QtQuick
import QtQuick.Layouts
import Quorvel

// The parental control dialog: the lock switch, the PIN button and the locked categories.
TvDialog {
    id: dialog

    readonly property ParentalDialogController controller: ParentalDialogController {
        onPinRequested: (setMode) => { pin.setMode = setMode; pin.open() }
    }
    readonly property PinDialog pin: PinDialog {
        parent: dialog.parent
        onFinished: (accepted) => dialog.controller.answerPin(accepted)
    }

    readonly property LockedCategoriesSheet lockedSheet: LockedCategoriesSheet {
        parent: dialog.parent
        onClosed: lockedRow.forceActiveFocus()
    }

    onOpened: toggleRow.forceActiveFocus()

    contentItem: DialogColumn {
        implicitWidth: 460 * Shell.unit
        title: dialog.controller.text("parental_control", dialog.controller.language)
        Keys.onEscapePressed: dialog.close()
        SheetRow {
            id: toggleRow
            objectName: "parentalToggle"
            title: dialog.controller.text("enable_parental_lock", dialog.controller.language)
            hint: dialog.controller.text("parental_lock_hint", dialog.controller.language)
            icon: "lock"
            showSwitch: true
            switchOn: dialog.controller.enabled
            onClicked: dialog.controller.toggle()
        }
        SheetRow {
            objectName: "parentalPinButton"
            title: dialog.controller.text(dialog.controller.pinSet ? "change_pin" : "set_pin", dialog.controller.language)
            icon: "pin"
            onClicked: dialog.controller.changePin()
        }
        SheetRow {
            id: lockedRow
            objectName: "parentalLockedCategories"
            title: dialog.controller.text("locked_categories", dialog.controller.language)
            icon: "category"
            onClicked: dialog.lockedSheet.open()
        }
        TvButton {
            objectName: "parentalClose"
            Layout.alignment: Qt.AlignRight
            Layout.topMargin: 6 * Shell.unit
            text: dialog.controller.text("close", dialog.controller.language)
            onActivated: dialog.close()
        }
    }
}
