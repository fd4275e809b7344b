import QtQuick
import QtQuick.Layouts
import Quorvel

// The body of every dialog and sheet: a title, then its rows and buttons in a column. The arrow
// keys move the focus among them (mirrored in right-to-left languages); Tab follows the same order.
FocusScope {
    id: scope
    property string title
    default property alias rows: column.data
    readonly property bool mirrorKeys: Shell.rightToLeft
    implicitWidth: column.implicitWidth
    implicitHeight: column.implicitHeight
    LayoutMirroring.enabled: Shell.rightToLeft
    LayoutMirroring.childrenInherit: true
    Keys.onPressed: (event) => {
        if (event.key === Qt.Key_Up || event.key === Qt.Key_Down
                || event.key === Qt.Key_Left || event.key === Qt.Key_Right)
            event.accepted = FocusNav.move(scope, event.key)
    }
    ColumnLayout {
        id: column
        width: parent.width
        spacing: 10 * Shell.unit
        Text {
            textFormat: Text.PlainText
            visible: scope.title !== ""
            Layout.fillWidth: true
            Layout.bottomMargin: 4 * Shell.unit
            text: scope.title
            color: "white"
            font.family: Shell.theme.fontFamily
            font.pixelSize: 20 * Shell.scale
            font.bold: true
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignLeft
        }
    }
}
