import QtQuick
import Quorvel

// The program's own keyboard for a remote: the arrows move among the keys, OK presses one, Back
// puts it away, done goes on to the next control. What is typed goes into the field at once;
// the field's label and text show above the keys, since the keys may cover the field.
BottomSheet {
    id: keyboard
    objectName: "onScreenKeyboard"
    // The field typed into (a PremiumTvTextField): its `text`, `label` and `password`; edited()
    // after each change.
    property var target: null
    // Where done goes on to.
    property Item next: null
    signal edited()
    width: Math.min((parent ? parent.width : 1280) * 0.94, 1180 * Shell.unit)
    padding: 16 * Shell.unit
    topPadding: 24 * Shell.unit
    readonly property real keyWidth: (width - leftPadding - rightPadding) / keys.width
    readonly property real keyHeight: Math.max(52 * Shell.unit, 44 * Shell.scale)

    // The rows as made (untyped: each delegate row has keyAt()).
    readonly property var keyRows: rows
    function focusCurrent() {
        const row = keyboard.keyRows.itemAt(keys.row)
        const key = row ? row.keyAt(keys.column) : null
        if (key)
            key.forceActiveFocus(Qt.OtherFocusReason)
    }
    OnScreenKeys {
        id: keys
        onMoved: Qt.callLater(keyboard.focusCurrent) // qmllint disable type
        onLayoutChanged: Qt.callLater(keyboard.focusCurrent) // qmllint disable type
        onTextChanged: {
            if (keyboard.target && keyboard.target.text !== keys.text) {
                keyboard.target.text = keys.text
                keyboard.edited()
            }
        }
        onDone: {
            // Done goes on to the next control.
            const next = keyboard.next
            keyboard.close()
            if (next)
                next.forceActiveFocus(Qt.TabFocusReason)
        }
    }
    onAboutToShow: keys.reset(keyboard.target ? keyboard.target.text : "")
    onOpened: keyboard.focusCurrent()

    contentItem: FocusScope {
        id: body
        implicitHeight: column.implicitHeight
        focus: true
        Keys.onPressed: (event) => {
            switch (event.key) {
            case Qt.Key_Left: case Qt.Key_Right: case Qt.Key_Up: case Qt.Key_Down:
                keys.move(Shell.rightToLeft && (event.key === Qt.Key_Left || event.key === Qt.Key_Right)
                          ? (event.key === Qt.Key_Left ? Qt.Key_Right : Qt.Key_Left) : event.key)
                event.accepted = true
                return
            case Qt.Key_Backspace:
                keys.erase()
                event.accepted = true
                return
            }
            if (FocusNav.isOkKey(event.key)) {
                keys.press()
                event.accepted = true
            } else if (event.text.length > 0 && !(event.modifiers & (Qt.ControlModifier | Qt.AltModifier | Qt.MetaModifier))) {
                keys.type(event.text)  // a keyboard plugged in types as well
                event.accepted = keys.text.length > 0
            }
        }
        Column {
            id: column
            width: parent.width
            spacing: 8 * Shell.unit
            // What is being typed, and into what.
            Text {
                textFormat: Text.PlainText
                width: parent.width
                text: keyboard.target ? keyboard.target.label : ""
                color: "#b8bfcc"; font.family: Shell.theme.fontFamily; font.pixelSize: 15 * Shell.scale
                horizontalAlignment: Text.AlignLeft
                elide: Text.ElideRight
            }
            Rectangle {
                width: parent.width
                height: preview.implicitHeight + 20 * Shell.unit
                radius: 10 * Shell.unit
                color: "#11151c"
                border.color: "#3a4152"
                Text {
                    id: preview
                    objectName: "onScreenKeyboardText"
                    textFormat: Text.PlainText
                    anchors.verticalCenter: parent.verticalCenter
                    anchors.left: parent.left; anchors.right: parent.right
                    anchors.margins: 14 * Shell.unit
                    text: (keyboard.target && keyboard.target.password ? "•".repeat(keys.text.length) : keys.text) + "▏"
                    color: "white"; font.family: Shell.theme.fontFamily; font.pixelSize: 22 * Shell.scale
                    elide: Text.ElideLeft
                    horizontalAlignment: Text.AlignLeft
                }
            }
            // qmllint disable unqualified
            Repeater {
                id: rows
                model: keys.rows
                delegate: Row {
                    id: keyRow
                    required property var modelData
                    required property int index
                    function keyAt(i) { return keyRepeater.itemAt(i) }
                    anchors.horizontalCenter: parent ? parent.horizontalCenter : undefined
                    spacing: 0
                    Repeater {
                        id: keyRepeater
                        model: keyRow.modelData
                        delegate: Item {
                            id: key
                            required property var modelData
                            required property int index
                            readonly property bool special: modelData.action !== "insert"
                            objectName: "key_" + (special ? modelData.action : modelData.label)
                            width: keyboard.keyWidth * modelData.span
                            height: keyboard.keyHeight
                            Accessible.role: Accessible.Button
                            Accessible.name: key.special ? Shell.tr(key.modelData.name, Shell.language) : key.modelData.label
                            Accessible.focusable: true
                            Accessible.focused: key.activeFocus
                            Accessible.onPressAction: { keys.moveTo(keyRow.index, key.index); keys.press() }
                            readonly property bool current: keys.row === keyRow.index && keys.column === key.index
                            Rectangle {
                                anchors.fill: parent
                                anchors.margins: 3 * Shell.unit
                                radius: 8 * Shell.unit
                                color: key.current ? Shell.theme.secondary
                                     : key.modelData.action === "done" ? Qt.darker(Shell.theme.primary, 1.2)
                                     : key.modelData.action === "shift" && keys.shifted ? "#4a5368"
                                     : key.special ? "#2a303c" : "#343b49"
                                border.width: key.current ? 3 * Shell.unit : 0
                                border.color: "white"
                                Text {
                                    visible: !key.special || key.modelData.action === "page"
                                    textFormat: Text.PlainText
                                    anchors.centerIn: parent
                                    text: key.modelData.label
                                    color: key.current ? "black" : "white"
                                    font.family: Shell.theme.fontFamily
                                    font.pixelSize: 22 * Shell.scale
                                    font.bold: key.current
                                }
                                Icon {
                                    visible: key.special && key.modelData.action !== "page"
                                    anchors.centerIn: parent
                                    name: key.modelData.label
                                    color: key.current ? "black" : "white"
                                    size: 26
                                }
                            }
                            TapHandler {
                                onTapped: { keys.moveTo(keyRow.index, key.index); keys.press() }
                            }
                        }
                    }
                }
            }
            // qmllint enable unqualified
        }
    }
}
