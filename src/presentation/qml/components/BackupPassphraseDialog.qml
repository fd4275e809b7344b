import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quorvel

// The passphrase of a backup that carries the account. Sealing asks for it twice; restoring asks
// for it once, and can go on without the account; before anyone is signed in, restoring signs the
// account in.
TvDialog {
    id: dialog
    objectName: "backupPassphraseDialog"
    closePolicy: Popup.CloseOnEscape
    width: Math.min(560 * Shell.unit, (parent ? parent.width : 600) * 0.9)
    required property BackupController backups
    property bool sealing: true
    property string path
    property bool replace: false
    property bool signingIn: false
    property string problem: ""
    readonly property int shortest: 8
    // This dialog's backup is being written or opened (the key takes a moment to stretch).
    property bool waiting: false

    function seal() {
        if (field.text.length < dialog.shortest)
            dialog.problem = Shell.tr("backup_passphrase_short", Shell.language)
        else if (field.text !== again.text)
            dialog.problem = Shell.tr("backup_passphrase_differ", Shell.language)
        else if (!dialog.waiting && dialog.backups.exportNow(field.text))
            dialog.waiting = true
        else if (!dialog.backups.busy)
            dialog.problem = dialog.backups.refusal
    }
    function restore(withAccount) {
        if (dialog.waiting)
            return
        const started = dialog.signingIn ? dialog.backups.restoreAndSignIn(dialog.path, field.text)
                                         : dialog.backups.restore(dialog.path, dialog.replace, withAccount ? field.text : "")
        if (started)
            dialog.waiting = true
    }
    Connections {
        target: dialog.backups
        function onFinished(taken) {
            if (!dialog.waiting)
                return
            dialog.waiting = false
            if (taken)
                dialog.close()
            else
                dialog.problem = dialog.backups.refusal
        }
    }
    onOpened: { dialog.problem = ""; dialog.waiting = false; field.text = ""; again.text = ""; field.forceActiveFocus() }
    onClosed: { field.text = ""; again.text = ""; dialog.waiting = false }

    contentItem: DialogColumn {
        title: Shell.tr(dialog.sealing ? "backup_export_sealed" : "backup_account_title", Shell.language)
        Text {
            textFormat: Text.PlainText
            Layout.fillWidth: true
            text: Shell.tr(dialog.sealing ? "backup_export_sealed_hint" : dialog.signingIn ? "backup_account_sign_in_hint" : "backup_account_hint",
                           Shell.language)
            color: "#d0d4dc"; font.family: Shell.theme.fontFamily; font.pixelSize: 14 * Shell.scale
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
        }
        PremiumTvTextField {
            id: field
            objectName: "backupPassphrase"
            Layout.fillWidth: true
            password: true
            label: Shell.tr("backup_passphrase", Shell.language)
            onTextEdited: dialog.problem = ""
            // On a keyboard, Enter restores, or moves on to the repeated passphrase when sealing
            // (on a TV set OK opens the on-screen keyboard instead).
            onSubmitted: {
                if (!dialog.sealing)
                    dialog.restore(true)
                else if (again.text === "" && !Shell.isTV)
                    again.forceActiveFocus(Qt.TabFocusReason)
                else if (again.text !== "")
                    dialog.seal()
            }
        }
        PremiumTvTextField {
            id: again
            objectName: "backupPassphraseAgain"
            Layout.fillWidth: true
            visible: dialog.sealing
            password: true
            label: Shell.tr("backup_passphrase_again", Shell.language)
            onTextEdited: dialog.problem = ""
            onSubmitted: dialog.seal()
        }
        Text {
            objectName: "backupPassphraseProblem"
            textFormat: Text.PlainText
            Layout.fillWidth: true
            visible: dialog.problem !== ""
            text: dialog.problem
            color: "#ff8a80"; font.family: Shell.theme.fontFamily; font.pixelSize: 13 * Shell.scale
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
        }
        TvButton {
            objectName: "backupPassphraseGo"
            Layout.fillWidth: true
            primary: true
            busy: dialog.waiting || dialog.backups.busy
            text: Shell.tr(dialog.sealing ? "backup_export" : dialog.signingIn ? "backup_restore_sign_in" : "backup_restore_with_account",
                           Shell.language)
            icon: dialog.sealing ? "save" : "restore"
            onActivated: dialog.sealing ? dialog.seal() : dialog.restore(true)
        }
        TvButton {
            objectName: "backupPassphraseWithout"
            Layout.fillWidth: true
            visible: !dialog.sealing && !dialog.signingIn
            text: Shell.tr("backup_restore_without_account", Shell.language)
            icon: "restore"
            onActivated: dialog.restore(false)
        }
        TvButton {
            objectName: "backupPassphraseCancel"
            Layout.fillWidth: true
            text: Shell.tr("cancel", Shell.language)
            icon: "close"
            onActivated: dialog.close()
        }
    }
}
