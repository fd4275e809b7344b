import QtQuick
import QtQuick.Controls
import Quorvel

// The remote-friendly text field: a focus target with a label. On a TV set OK opens the
// program's on-screen keyboard (never sends the form); on the desktop Enter submits when the
// screen asks for it, and the keyboard button at the field's end opens the on-screen keyboard by
// choice. Gaining the focus scrolls the field into view.
FocusScope {
    id: field
    property alias text: input.text
    property string label
    property bool password: false
    property bool numeric: false
    property bool initialFocus: false
    property string region
    readonly property bool focusTarget: true
    readonly property bool editing: input.activeFocus
    signal submitted()
    signal textEdited()
    // The keyboard, once made (untyped: the sheet's own properties are read).
    readonly property var keyboard: keyboardLoader.item
    function openKeyboard() {
        input.forceActiveFocus(Qt.OtherFocusReason)
        keyboardLoader.active = true
        field.keyboard.next = input.nextItemInFocusChain(true)
        field.keyboard.open()
    }

    activeFocusOnTab: true
    Accessible.ignored: true
    implicitWidth: 360 * Shell.unit
    implicitHeight: column.implicitHeight

    Timer { id: scrollLater; interval: 200; onTriggered: FocusNav.scrollIntoView(field, 24) }
    onActiveFocusChanged: if (activeFocus) scrollLater.restart()

    Column {
        id: column
        width: parent.width
        spacing: 6 * Shell.unit
        Text {
            textFormat: Text.PlainText
            width: parent.width
            Accessible.ignored: true  // the field itself is named after it
            horizontalAlignment: Text.AlignLeft  // mirrored in right-to-left layouts
            text: field.label
            color: field.activeFocus ? Shell.theme.secondary : "#b8bfcc"
            font.family: Shell.theme.fontFamily
            font.pixelSize: 14 * Shell.scale
        }
        TextField {
            id: input
            objectName: field.objectName + "Input"
            width: parent.width
            focus: true
            Accessible.role: Accessible.EditableText
            Accessible.name: field.label
            echoMode: field.password ? TextInput.Password : TextInput.Normal
            inputMethodHints: field.numeric ? Qt.ImhDigitsOnly : Qt.ImhNone
            color: "white"
            font.family: Shell.theme.fontFamily
            font.pixelSize: 18 * Shell.scale
            leftPadding: 14 * Shell.unit
            rightPadding: 14 * Shell.unit + keyboardButton.width
            topPadding: 12 * Shell.unit
            bottomPadding: 12 * Shell.unit
            horizontalAlignment: Shell.rightToLeft ? TextInput.AlignRight : TextInput.AlignLeft
            background: Rectangle {
                radius: 10
                color: "#1d222c"
                border.width: 1
                border.color: "#3a4152"
                FocusRing { shown: field.activeFocus }
            }
            onTextEdited: field.textEdited()
            Keys.onPressed: (event) => {
                if (FocusNav.isOkKey(event.key, false)) {
                    if (Shell.isTV)
                        field.openKeyboard()
                    else
                        field.submitted()
                    event.accepted = true
                }
            }
            // The on-screen keyboard by choice (a pointer, a touch screen).
            Item {
                id: keyboardButton
                objectName: field.objectName + "Keyboard"
                width: 44 * Shell.unit
                height: parent.height
                anchors.right: parent.right
                anchors.rightMargin: 4 * Shell.unit
                Accessible.role: Accessible.Button
                Accessible.name: Shell.tr("keyboard_open", Shell.language)
                Accessible.onPressAction: field.openKeyboard()
                Icon { anchors.centerIn: parent; name: "keyboard"; size: 22; color: "#9aa3b5" }
                TapHandler { onTapped: field.openKeyboard() }
            }
        }
    }
    Loader {
        id: keyboardLoader
        active: false
        // qmllint disable unqualified
        sourceComponent: OnScreenKeyboard {
            parent: field.Window.window ? field.Window.window.contentItem : field
            target: field
            onEdited: field.textEdited()
        }
        // qmllint enable unqualified
    }
}
