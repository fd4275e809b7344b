import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// A focusable row of a sheet: a title, an optional hint, and a value or a switch at its end.
ItemDelegate {
    id: row
    property string title
    property string hint
    property string value
    property bool marked: false
    property bool showSwitch: false
    property bool switchOn: false
    Layout.fillWidth: true
    Accessible.role: showSwitch ? Accessible.CheckBox : Accessible.ListItem
    Accessible.name: value !== "" ? title + ", " + value : title
    Accessible.description: hint
    Accessible.checkable: showSwitch
    Accessible.checked: showSwitch && switchOn
    Accessible.selected: marked
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()
    background: Rectangle {
        radius: 8
        color: row.activeFocus ? "#343c50" : "transparent"
        border.width: row.activeFocus ? 1 : 0
        border.color: "#ff7a45"
    }
    contentItem: RowLayout {
        ColumnLayout {
            Layout.fillWidth: true
            Label { text: row.title; color: row.marked ? "#ff7a45" : "#e8eaed"; font.pixelSize: 16; font.bold: row.marked }
            Label {
                visible: row.hint !== ""
                text: row.hint
                color: "#9aa3b5"; font.pixelSize: 12; wrapMode: Text.WordWrap; Layout.fillWidth: true
            }
        }
        Label { visible: row.value !== ""; text: row.value; color: "#e8eaed" }
        Switch { visible: row.showSwitch; checked: row.switchOn; focusPolicy: Qt.NoFocus; onToggled: row.clicked() }
    }
}
