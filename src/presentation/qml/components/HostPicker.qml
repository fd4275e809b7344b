import QtQuick
import QtQuick.Layouts
import Quorvel

// Which of the provider's hosts to sign in on: "auto" tries them all in order.
FocusScope {
    id: picker
    property var controller
    property bool initialFocus: false
    readonly property bool focusTarget: true
    readonly property string region: "host_picker"
    objectName: "hostPicker"
    activeFocusOnTab: true
    Accessible.role: Accessible.ComboBox
    Accessible.name: Shell.tr("connection_host", Shell.language)
    Accessible.description: picker.controller ? picker.controller.chosenHostLabel : ""
    Accessible.focusable: true
    Accessible.focused: activeFocus
    Accessible.onPressAction: picker.open()
    implicitWidth: 360 * Shell.unit
    implicitHeight: 64 * Shell.unit

    function open() {
        sheet.choices = picker.controller.hostChoices
        sheet.current = picker.controller.chosenHost
        sheet.open()
    }
    Keys.onPressed: (event) => {
        if (FocusNav.isOkKey(event.key)) {
            picker.open()
            event.accepted = true
        }
    }
    Rectangle {
        anchors.fill: parent
        radius: 10
        color: "#1d222c"
        border.width: 1
        border.color: "#3a4152"
        FocusRing { shown: picker.activeFocus }
        RowLayout {
            anchors.fill: parent
            anchors.margins: 14 * Shell.unit
            Icon { name: "dns"; size: 22 }
            Column {
                Layout.fillWidth: true
                Text { textFormat: Text.PlainText; text: Shell.tr("connection_host", Shell.language); color: "#b8bfcc"; font.family: Shell.theme.fontFamily; font.pixelSize: 13 * Shell.scale }
                Text {
                    textFormat: Text.PlainText
                    objectName: "hostPickerValue"
                    text: picker.controller ? picker.controller.chosenHostLabel : ""
                    color: "white"; font.family: Shell.theme.fontFamily; font.pixelSize: 17 * Shell.scale
                }
            }
            Icon { name: "expand_more"; size: 22 }
        }
    }
    MouseArea { anchors.fill: parent; onClicked: { picker.forceActiveFocus(); picker.open() } }
    ChoiceSheet {
        id: sheet
        objectName: "hostSheet"
        titleKey: "connection_host"
        region: "host_picker"
        parent: picker.Window.window ? picker.Window.window.contentItem : picker
        onChosen: (value) => { picker.controller.chooseHost(value); picker.forceActiveFocus() }
    }
}
