import QtQuick
import QtQuick.Layouts
import Quorvel

// A search bar over the whole screen on a dimmed layer. Closing clears the search.
FocusScope {
    id: overlay
    property string text
    signal textEdited(string text)
    signal closed()
    focus: true

    Rectangle {
        objectName: "searchOverlayDim"
        anchors.fill: parent
        color: "#b3000000"
        MouseArea { anchors.fill: parent; onClicked: overlay.closed() }
    }
    Rectangle {
        id: bar
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.margins: 16 * Shell.unit
        height: 84 * Shell.unit
        radius: 12
        color: "#1f2430"
        MouseArea { anchors.fill: parent }  // a tap on the bar does not close it
        RowLayout {
            anchors.fill: parent
            anchors.margins: 12 * Shell.unit
            PremiumTvTextField {
                id: field
                objectName: "overlaySearchField"
                Layout.fillWidth: true
                label: Shell.tr("search", Shell.language)
                text: overlay.text
                focus: true
                onTextEdited: overlay.textEdited(text)
            }
            IconButton {
                objectName: "overlayClose"
                icon: "close"
                accessibleName: Shell.tr("close", Shell.language)
                onActivated: overlay.closed()
            }
        }
    }
    Component.onCompleted: field.forceActiveFocus()
    Keys.onEscapePressed: overlay.closed()
}
