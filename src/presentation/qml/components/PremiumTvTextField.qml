import QtQuick
import QtQuick.Controls
import Quorvel

// The remote-friendly text field: a focus target with a label. OK, Enter or Space open the
// on-screen keyboard; Escape hides it and moves on to the next control; Enter submits when
// the screen asks for it. Gaining the focus scrolls the field into view.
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
            rightPadding: 14 * Shell.unit
            topPadding: 12 * Shell.unit
            bottomPadding: 12 * Shell.unit
            horizontalAlignment: Shell.rightToLeft ? TextInput.AlignRight : TextInput.AlignLeft
            background: Rectangle {
                radius: 10
                color: "#1d222c"
                border.width: field.activeFocus ? 3 : 1
                border.color: field.activeFocus ? Shell.theme.secondary : "#3a4152"
            }
            onTextEdited: field.textEdited()
            Keys.onPressed: (event) => {
                if (FocusNav.isOkKey(event.key, false)) {
                    Qt.inputMethod.show()
                    field.submitted()
                    event.accepted = true
                } else if (event.key === Qt.Key_Escape && Shell.isTV) {
                    // On a TV, Back first puts the on-screen keyboard away; on the desktop
                    // Escape goes back, as everywhere else.
                    Shell.hideKeyboard()
                    const next = input.nextItemInFocusChain(true)
                    if (next && next !== input)
                        next.forceActiveFocus(Qt.TabFocusReason)
                    event.accepted = true
                }
            }
        }
    }
}
