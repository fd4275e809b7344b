import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quorvel

// A bottom sheet listing choices; the current one is highlighted and takes the focus.
BottomSheet {
    id: sheet
    property string titleKey
    // [{ value, label }]
    property var choices: []
    property string current
    property string region: "choice_sheet"
    signal chosen(string value)

    onOpened: {
        for (let i = 0; i < rows.count; ++i)
            if (rows.itemAt(i) && rows.itemAt(i).value === sheet.current)
                rows.itemAt(i).forceActiveFocus()
    }
    contentItem: FocusScope {
        id: scope
        implicitHeight: column.implicitHeight
        LayoutMirroring.enabled: Shell.rightToLeft
        LayoutMirroring.childrenInherit: true
        readonly property bool mirrorKeys: Shell.rightToLeft
        Keys.onPressed: (event) => {
            if (event.key === Qt.Key_Up || event.key === Qt.Key_Down)
                event.accepted = FocusNav.move(scope, event.key)
        }
        ColumnLayout {
            id: column
            width: parent.width
            spacing: 6
            Text {
                text: Shell.tr(sheet.titleKey, Shell.language)
                color: "white"; font.family: Shell.theme.fontFamily; font.pixelSize: 20 * Shell.scale; font.bold: true
                Layout.bottomMargin: 8
            }
            Repeater {
                id: rows
                model: sheet.choices
                delegate: SheetRow {
                    property string value: modelData.value
                    property bool focusTarget: true
                    property string region: sheet.region
                    objectName: "choice_" + modelData.value
                    title: modelData.label
                    marked: modelData.value === sheet.current
                    onClicked: {
                        const v = value
                        sheet.close()
                        sheet.chosen(v)
                    }
                }
            }
        }
    }
}
