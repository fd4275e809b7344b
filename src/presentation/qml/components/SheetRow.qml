import QtQuick
import QtQuick.Layouts
import Quorvel

// A focusable row of a sheet or dialog: an optional icon, a title, an optional hint, and a value
// or a switch at its end. OK or a click activates it.
FocusScope {
    id: row
    property string title
    property string hint
    property string value
    property string icon
    property bool marked: false
    // A check mark at the row's end (the current choice of a menu).
    property bool checkMark: false
    property bool showSwitch: false
    property bool switchOn: false
    property bool initialFocus: false
    onInitialFocusChanged: FocusNav.offerInitial(row)
    Component.onCompleted: FocusNav.offerInitial(row)
    property string region
    readonly property bool focusTarget: true
    signal clicked()

    Layout.fillWidth: true
    activeFocusOnTab: true
    implicitWidth: content.implicitWidth + 28 * Shell.unit
    implicitHeight: Math.max(content.implicitHeight + 20 * Shell.unit, 52 * Shell.unit)
    opacity: enabled ? 1 : 0.5
    Accessible.role: showSwitch ? Accessible.CheckBox : Accessible.ListItem
    Accessible.name: value !== "" ? title + ", " + value : title
    Accessible.description: hint
    Accessible.focusable: true
    Accessible.focused: activeFocus
    Accessible.checkable: showSwitch
    Accessible.checked: showSwitch && switchOn
    Accessible.selected: marked
    Accessible.onPressAction: row.clicked()
    Keys.onPressed: (event) => {
        if (FocusNav.isOkKey(event.key)) {
            row.clicked()
            event.accepted = true
        }
    }
    onActiveFocusChanged: if (activeFocus) FocusNav.scrollIntoView(row, 12)

    Rectangle {
        anchors.fill: parent
        radius: 10 * Shell.unit
        color: row.activeFocus ? "#343c50" : hover.hovered ? "#2a3040" : "transparent"
        FocusRing { shown: row.activeFocus }
    }
    HoverHandler { id: hover }
    RowLayout {
        id: content
        anchors.fill: parent
        anchors.leftMargin: 14 * Shell.unit
        anchors.rightMargin: 14 * Shell.unit
        spacing: 12 * Shell.unit
        Icon {
            visible: row.icon !== ""
            name: row.icon
            color: row.marked ? Shell.theme.secondary : Shell.theme.text
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2 * Shell.unit
            Text {
                textFormat: Text.PlainText
                Layout.fillWidth: true
                text: row.title
                color: row.marked ? Shell.theme.secondary : "#e8eaed"
                font.family: Shell.theme.fontFamily
                font.pixelSize: 16 * Shell.scale
                font.bold: row.marked
                elide: Text.ElideRight
                horizontalAlignment: Text.AlignLeft
            }
            Text {
                textFormat: Text.PlainText
                Layout.fillWidth: true
                visible: row.hint !== ""
                text: row.hint
                color: "#9aa3b5"
                font.family: Shell.theme.fontFamily
                font.pixelSize: 13 * Shell.scale
                wrapMode: Text.WordWrap
                horizontalAlignment: Text.AlignLeft
            }
        }
        Text {
            textFormat: Text.PlainText
            visible: row.value !== ""
            text: row.value
            color: "#e8eaed"
            font.family: Shell.theme.fontFamily
            font.pixelSize: 15 * Shell.scale
        }
        Icon { visible: row.checkMark; name: "check"; color: Shell.theme.secondary }
        ToggleSwitch { visible: row.showSwitch; on: row.switchOn }
    }
    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: { row.forceActiveFocus(); row.clicked() }
    }
}
