import QtQuick
import QtQuick.Layouts
import Quorvel

// The bar over a list in its manage mode: what is managed, what to do (or, while an entry is
// picked up, how to move it), the provider's order back, and done.
RowLayout {
    id: bar
    property string title
    property string hint
    property bool canRestore: false
    signal restore()
    signal done()
    spacing: 12 * Shell.unit
    Icon { name: "edit"; size: 28; color: Shell.theme.secondary }
    Column {
        Layout.fillWidth: true
        Text {
            textFormat: Text.PlainText
            text: bar.title
            color: "white"; font.family: Shell.theme.fontFamily; font.pixelSize: 22 * Shell.scale; font.bold: true
        }
        Text {
            textFormat: Text.PlainText
            objectName: "manageHint"
            width: parent.width
            elide: Text.ElideRight
            text: bar.hint
            color: "#b8bfcc"; font.family: Shell.theme.fontFamily; font.pixelSize: 15 * Shell.scale
        }
    }
    TvButton {
        objectName: "restoreOrderButton"
        visible: bar.canRestore
        text: Shell.tr("restore_provider_order", Shell.language)
        onActivated: bar.restore()
    }
    TvButton {
        objectName: "manageDoneButton"
        text: Shell.tr("done", Shell.language)
        onActivated: bar.done()
    }
}
