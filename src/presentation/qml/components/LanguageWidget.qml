import QtQuick
import QtQuick.Layouts
import Quorvel

// The language drop-down of the sign-in screens: choosing a language restarts the interface in it.
FocusScope {
    id: widget
    readonly property bool focusTarget: true
    objectName: "languageWidget"
    activeFocusOnTab: true
    Accessible.role: Accessible.ComboBox
    Accessible.name: Shell.languageName(Shell.language)
    Accessible.focusable: true
    Accessible.focused: activeFocus
    Accessible.onPressAction: widget.open()
    implicitWidth: row.implicitWidth + 28 * Shell.unit
    implicitHeight: 44 * Shell.unit

    function open() {
        const choices = []
        for (const l of Shell.languages)
            choices.push({ value: l.code, label: l.name })
        sheet.choices = choices
        sheet.current = Shell.language
        sheet.open()
    }
    Keys.onPressed: (event) => {
        if (FocusNav.isOkKey(event.key)) {
            widget.open()
            event.accepted = true
        }
    }
    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: "#1d222c"
        border.width: 1
        border.color: "#3a4152"
        FocusRing { shown: widget.activeFocus }
    }
    RowLayout {
        id: row
        anchors.centerIn: parent
        spacing: 6
        Icon { name: "language"; size: 20 }
        Text { textFormat: Text.PlainText; text: Shell.languageName(Shell.language); color: "white"; font.family: Shell.theme.fontFamily; font.pixelSize: 15 * Shell.scale }
        Icon { name: "expand_more"; size: 20 }
    }
    MouseArea { anchors.fill: parent; onClicked: { widget.forceActiveFocus(); widget.open() } }
    ChoiceSheet {
        id: sheet
        objectName: "languageSheet"
        titleKey: "select_language"
        parent: widget.Window.window ? widget.Window.window.contentItem : widget
        onChosen: (value) => Shell.setLanguage(value)
    }
}
