import QtQuick
import QtQuick.Layouts
import Quorvel

// Under a sign-in form: the other ways to sign in (a server number only where a directory is set),
// and a backup that carries an account, restored and signed in with its passphrase.
ColumnLayout {
    id: ways
    // The way of the screen this sits on: "number", "address" or "playlist".
    property string current
    spacing: 10 * Shell.unit
    SignInWays { id: signInWays }
    BackupController { id: backups }
    ChoiceSheet {
        id: backupFiles
        objectName: "signInBackupSheet"
        parent: ways.Window.window ? ways.Window.window.contentItem : ways
        titleKey: "backup_choose"
        onChosen: (value) => {
            if (!backups.carriesAccount(value)) {
                backups.restoreAndSignIn(value, "")  // refused with its reason
                return
            }
            passphrase.path = value
            passphrase.open()
        }
    }
    BackupPassphraseDialog {
        id: passphrase
        parent: ways.Window.window ? ways.Window.window.contentItem : ways
        backups: backups
        sealing: false
        signingIn: true
    }

    Text {
        textFormat: Text.PlainText
        Layout.fillWidth: true
        text: Shell.tr("sign_in_other_way", Shell.language)
        color: "#b8bfcc"
        font.family: Shell.theme.fontFamily
        font.pixelSize: 14 * Shell.scale
    }
    RowLayout {
        Layout.fillWidth: true
        spacing: 10 * Shell.unit
        TvButton {
            objectName: "wayNumber"
            Layout.fillWidth: true
            visible: ways.current !== "number" && signInWays.numberOffered
            text: Shell.tr("sign_in_way_number", Shell.language)
            onActivated: signInWays.open("number")
        }
        TvButton {
            objectName: "wayAddress"
            Layout.fillWidth: true
            visible: ways.current !== "address"
            text: Shell.tr("sign_in_way_address", Shell.language)
            onActivated: signInWays.open("address")
        }
        TvButton {
            objectName: "wayPlaylist"
            Layout.fillWidth: true
            visible: ways.current !== "playlist"
            text: Shell.tr("sign_in_way_playlist", Shell.language)
            onActivated: signInWays.open("playlist")
        }
    }
    TvButton {
        objectName: "wayBackup"
        Layout.fillWidth: true
        text: Shell.tr("sign_in_way_backup", Shell.language)
        icon: "restore"
        onActivated: {
            if (!backups.findFiles())
                return
            backupFiles.choices = backups.files
            backupFiles.current = backups.files[0].value
            backupFiles.open()
        }
    }
}
