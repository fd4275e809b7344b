import QtQuick
import QtQuick.Layouts
import Quorvel

// The frame of the address and playlist sign-in screens: the brand beside a form (its title, then
// the fields given as content) and the language at the top. Back hides the keyboard first, then
// leaves the screen (or closes the program on the first one).
AppScreen {
    id: screen
    property string title
    // A sign-in is running: on a TV the form gives way to the loading sign.
    property bool busy: false
    property real formWidth: 440
    default property alias form: column.data
    handlesBack: true

    onBackRequested: {
        if (Shell.keyboardVisible())
            Shell.hideKeyboard()
        else if (Shell.navigator.canPop)
            Shell.navigator.pop()
        else
            Shell.titleBar.close()
    }

    LanguageWidget {
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.margins: 24 * Shell.unit
    }
    LoadingWidget { anchors.centerIn: parent; visible: screen.busy && Shell.isTV }
    Item {
        anchors.fill: parent
        anchors.topMargin: 56 * Shell.unit
        visible: !(screen.busy && Shell.isTV)
        GridLayout {
            anchors.centerIn: parent
            columns: Shell.phone ? 1 : 2
            columnSpacing: 80 * Shell.unit
            rowSpacing: 24 * Shell.unit
            BrandBlock { Layout.alignment: Qt.AlignCenter; visible: !Shell.phone }
            ColumnLayout {
                id: column
                Layout.preferredWidth: screen.formWidth * Shell.unit
                spacing: 16 * Shell.unit
                Text {
                    textFormat: Text.PlainText
                    text: screen.title
                    color: "white"; font.family: Shell.theme.fontFamily; font.pixelSize: 26 * Shell.scale; font.bold: true
                }
            }
        }
    }
}
