import QtQuick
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
    contentItem: DialogColumn {
        title: Shell.tr(sheet.titleKey, Shell.language)
        Repeater {
            id: rows
            model: sheet.choices
            delegate: SheetRow {
                required property var modelData
                readonly property string value: modelData.value
                objectName: "choice_" + modelData.value
                title: modelData.label
                icon: marked ? "radio_button_checked" : "radio_button_unchecked"
                // qmllint disable unqualified
                region: sheet.region
                marked: modelData.value === sheet.current
                onClicked: {
                    const v = value
                    sheet.close()
                    sheet.chosen(v)
                }
                // qmllint enable unqualified
            }
        }
    }
}
