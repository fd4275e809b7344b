import QtQuick
import QtQuick.Controls
import Quorvel

// A blocking dialog that only the program closes.
TvDialog {
    id: dialog
    property string titleKey: "switching_account"
    property string textKey: "please_wait"
    objectName: "progressDialog"
    Row {
        spacing: 18 * Shell.unit
        BusyIndicator { running: dialog.visible; width: 48 * Shell.unit; height: width }
        Column {
            anchors.verticalCenter: parent.verticalCenter
            Text { textFormat: Text.PlainText; text: Shell.tr(dialog.titleKey, Shell.language); color: "white"; font.family: Shell.theme.fontFamily; font.pixelSize: 18 * Shell.scale; font.bold: true }
            Text { textFormat: Text.PlainText; text: Shell.tr(dialog.textKey, Shell.language); color: "#b8bfcc"; font.family: Shell.theme.fontFamily; font.pixelSize: 15 * Shell.scale }
        }
    }
}
